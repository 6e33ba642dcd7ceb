#pragma once
// The firmware side of the command protocol: opcodes, answer blocks and the
// framing of payload into input reports. Pure functions only.

#include "CommandPacket.h"
#include "MouseCommands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MouseProtocol {

// The opcodes and command values are the host's and the firmware's alike.
using namespace Protocol;

// An answer block: opcode, values, zeros, valid checksum.
constexpr CommandBlock answerBlock(uint8_t opcode, std::initializer_list<uint8_t> values)
{
    return CommandPacket(opcode, values).bytes;
}

// The answer to the challenge: bytes 1 to 4 of the request and nothing else,
// not even a checksum, so that a zero challenge is answered with eight zero
// bytes. The updater relies on that when it recovers the code from an
// enciphered answer.
constexpr CommandBlock challengeEcho(const CommandBlock &request)
{
    return {0x00, request[1], request[2], request[3], request[4], 0x00, 0x00, 0x00};
}

// Device-to-host payload as input reports of reportLength bytes (without the
// report ID), the last one padded with zeros.
inline std::vector<std::vector<uint8_t>> inputReports(const uint8_t *data, size_t size, size_t reportLength)
{
    std::vector<std::vector<uint8_t>> reports;
    if (reportLength == 0)
        return reports;
    for (size_t offset = 0; offset < size; offset += reportLength) {
        std::vector<uint8_t> report(reportLength, 0);
        std::copy_n(data + offset, std::min(reportLength, size - offset), report.begin());
        reports.push_back(std::move(report));
    }
    return reports;
}

static_assert(answerBlock(GetDpiStage, {}) == CommandBlock{0x8B, 0, 0, 0, 0, 0, 0, 0x74});
static_assert(challengeEcho(CommandPacket(Challenge, {}).bytes) == CommandBlock{});

}  // namespace MouseProtocol
