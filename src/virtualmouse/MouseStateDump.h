#pragma once
// The mouse state as readable text: one line per small value, hexadecimal
// lines of 16 bytes per table.

#include "MouseState.h"

#include <cstddef>
#include <cstdint>
#include <string>

std::string hexWord(uint16_t value);                    // "1209"
std::string hexBytes(const uint8_t *data, size_t size);  // "01 0A FF"
std::string dumpMouseState(const MouseState &state);
