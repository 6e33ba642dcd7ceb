/*
 * Defines the link's shared state: at first no mouse has passed, and the cipher is off.
 */
#include "LinkState.h"

std::atomic<bool> deviceReady{false};
bool isEncode = false;
uint8_t SecrecyCode[8] = {};
