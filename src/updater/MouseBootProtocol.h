#pragma once
// What the updater asks of the mouse in its normal program: the secrecy query
// and the restart into the bootloader, as command blocks.

#include "CommandPacket.h"
#include "MouseCommands.h"

#include <array>
#include <cstdint>

namespace Updater {

using Protocol::bootloaderAccepted;
using Protocol::bootloaderEntryCode;

// The cipher code the link starts with, until the mouse tells its own.
inline constexpr std::array<uint8_t, 8> defaultSecrecyCode{0, 'Q', 'X', '4', 'u', 'p', 'd', 0};

constexpr CommandPacket secrecyQuery() { return CommandPacket(Protocol::Challenge, {}); }
constexpr CommandPacket enterBootloaderRequest()
{
    const auto &c = bootloaderEntryCode;
    return CommandPacket(Protocol::EnterBootloader, {c[0], c[1], c[2], c[3], c[4], c[5]});
}
constexpr CommandPacket bootloaderStatusQuery() { return CommandPacket(Protocol::GetBootloaderState, {}); }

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
