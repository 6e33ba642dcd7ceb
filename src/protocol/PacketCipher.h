#pragma once
// The optional scrambling of command and answer blocks. The constants are the
// firmware's; the link and the virtual mouse both use this one definition.

#include "CommandPacket.h"

namespace PacketCipher {

// Byte positions exchanged in pairs; applying it twice restores the block.
constexpr std::array<uint8_t, 8> permutation{5, 3, 7, 1, 6, 0, 4, 2};
// Left rotation of the block read as one big-endian 64-bit number.
constexpr int rotation = 3;
// Table K; each byte is added with its two nibbles exchanged.
constexpr std::array<uint8_t, 8> tableK{0x5A, 0x1C, 0xE3, 0x97, 0x2B, 0x6D, 0xF0, 0x48};

static_assert(rotation > 0 && rotation < 8);
static_assert([] {
    for (int i = 0; i < 8; ++i)
        if (permutation[permutation[i]] != i || permutation[i] == i)
            return false;
    return true;
}(), "the permutation must exchange four pairs of positions");

// code: 8 bytes of which only bytes 1 to 6 take part.
void encipher(uint8_t *block, const uint8_t *code);
void decipher(uint8_t *block, const uint8_t *code);

}  // namespace PacketCipher
