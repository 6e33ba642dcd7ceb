#pragma once
// The 8-byte command block the mouse understands: opcode, six argument bytes,
// and a checksum that is the complement of the sum of bytes 0 to 6.

#include <array>
#include <cstdint>
#include <initializer_list>

using CommandBlock = std::array<uint8_t, 8>;
static_assert(sizeof(CommandBlock) == 8);

// One feature report: report ID 0x00 followed by the block.
using FeatureReport = std::array<uint8_t, 9>;
static_assert(sizeof(FeatureReport) == 9);

constexpr uint8_t blockChecksum(const uint8_t *block)
{
    unsigned sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += block[i];
    return uint8_t(~sum & 0xFF);
}

constexpr uint8_t blockChecksum(const CommandBlock &block) { return blockChecksum(block.data()); }

constexpr bool blockChecksumValid(const CommandBlock &block) { return block[7] == blockChecksum(block); }

// Opcode and up to six argument bytes; the rest are zero and byte 7 is the checksum.
struct CommandPacket {
    CommandBlock bytes{};

    constexpr CommandPacket() = default;
    constexpr CommandPacket(uint8_t opcode, std::initializer_list<uint8_t> args)
    {
        bytes[0] = opcode;
        int i = 1;
        for (uint8_t a : args)
            if (i < 7)
                bytes[i++] = a;
        bytes[7] = blockChecksum(bytes);
    }

    constexpr FeatureReport report() const
    {
        FeatureReport r{};
        for (int i = 0; i < 8; ++i)
            r[i + 1] = bytes[i];
        return r;
    }
};

static_assert(CommandPacket(0x8B, {}).bytes[7] == 0x74);
static_assert(CommandPacket(0x03, {0x01, 0x02}).bytes[7] == 0xF9);
