#pragma once
// The firmware side of the command protocol: opcodes, answer blocks and the
// framing of payload into input reports. Pure functions only.

#include "CommandPacket.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MouseProtocol {

enum Opcode : uint8_t {
    Challenge = 0x00,
    SetCurrentProfile = 0x02,
    SetKeyboardOption = 0x03,
    SetFireData = 0x04,
    EnterBootloader = 0x0A,
    WriteProfile = 0x0C,
    KeyMatrixOrRgbEffect = 0x0D,
    SetXySensitivity = 0x0E,
    WriteMacro = 0x0F,
    LedColours = 0x10,
    DpiTable = 0x11,
    GetReportRate = 0x81,
    GetKeyboardOption = 0x83,
    GetBootloaderState = 0x8A,
    GetDpiStage = 0x8B,
    ReadProfile = 0x8C,
    GetRgbEffect = 0x8D,
    ReadLedColours = 0x90,
};

// Byte 2 of a block that is followed by a 128-byte payload.
constexpr uint8_t fullBlockPayload = 0x80;
// Opcode 0x03 with this in byte 1 sets the report rate to byte 2.
constexpr uint8_t reportRateOption = 0x01;
// Byte 2 of a 0x11 block followed by the DPI table.
constexpr uint8_t dpiTableLength = 8;

// Bytes in the colour table of one LED colour type.
constexpr size_t colourTableLength(uint8_t type) { return type == 2 ? 4 : 24; }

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
static_assert(colourTableLength(2) == 4 && colourTableLength(0) == 24);

}  // namespace MouseProtocol
