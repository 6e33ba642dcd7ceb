#pragma once
// Process-wide state of the device link, shared by the connection check, the
// transfers, the watch task and the shell.

#include <atomic>
#include <cstdint>

// The mouse passed the connection check; stays true after it is unplugged.
extern std::atomic<bool> deviceReady;
// Packet cipher switch, set by every device check from the device table.
extern bool isEncode;
// Cipher code: bytes 1 to 6 come from the stored secrecy code; 0 and 7 stay 0.
extern uint8_t SecrecyCode[8];
