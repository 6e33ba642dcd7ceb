#pragma once
// What the updater asks of the mouse in its normal program: the secrecy query
// and the restart into the bootloader, as command blocks.

#include "CommandPacket.h"

#include <array>
#include <cstdint>

namespace Updater {

inline constexpr uint8_t opSecrecyQuery = 0x00;
inline constexpr uint8_t opEnterBootloader = 0x0A;
inline constexpr uint8_t opBootloaderStatus = 0x8A;
// Byte 1 of the status answer once the mouse has accepted the entry request.
inline constexpr uint8_t bootloaderAccepted = 0xFF;

// The six argument bytes of the entry request, shared with the mouse firmware.
inline constexpr std::array<uint8_t, 6> bootloaderEntryCode{0x42, 0x4F, 0x4F, 0x54, 0xA5, 0x5A};

// The cipher code the link starts with, until the mouse tells its own.
inline constexpr std::array<uint8_t, 8> defaultSecrecyCode{0, 'Q', 'X', '4', 'u', 'p', 'd', 0};

constexpr CommandPacket secrecyQuery() { return CommandPacket(opSecrecyQuery, {}); }
constexpr CommandPacket enterBootloaderRequest()
{
    const auto &c = bootloaderEntryCode;
    return CommandPacket(opEnterBootloader, {c[0], c[1], c[2], c[3], c[4], c[5]});
}
constexpr CommandPacket bootloaderStatusQuery() { return CommandPacket(opBootloaderStatus, {}); }

static_assert(secrecyQuery().bytes[7] == 0xFF);
static_assert(bootloaderStatusQuery().bytes[7] == 0x75);

// True when the answer to the secrecy query shows the mouse's cipher: the
// plain answer is eight zero bytes, so non-zero bytes 1 to 3 mean enciphered.
constexpr bool answerIsEnciphered(const CommandBlock &answer)
{
    return answer[1] != 0 || answer[2] != 0 || answer[3] != 0;
}

// The code the mouse enciphered the plain answer (eight zero bytes) with:
// undoes the table addition and the rotation, then removes the permuted plain
// bytes. Result: a full 8-byte code with bytes 0 and 7 zero.
std::array<uint8_t, 8> deriveSecrecyCode(const CommandBlock &answer);

}  // namespace Updater
