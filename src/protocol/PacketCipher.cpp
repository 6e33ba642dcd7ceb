/*
 * Scrambles and restores 8-byte blocks in place. decipher() undoes the steps of encipher() in
 * reverse order, so a change to one needs its mirror in the other. The permutation and the XOR
 * with the code are their own inverses and serve both directions.
 */
#include "PacketCipher.h"

namespace PacketCipher {
namespace {

uint8_t swapNibbles(uint8_t b) { return uint8_t((b << 4) | (b >> 4)); }

void permute(uint8_t *block)
{
    uint8_t copy[8];
    for (int i = 0; i < 8; ++i)
        copy[i] = block[i];
    for (int i = 0; i < 8; ++i)
        block[i] = copy[permutation[i]];
}

void mixCode(uint8_t *block, const uint8_t *code)
{
    for (int j = 1; j <= 6; ++j)
        block[j] ^= code[j];
}

// Byte 0 becomes the highest byte, so bits rotated out of it wrap round into byte 7.
uint64_t load(const uint8_t *block)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | block[i];
    return v;
}

void store(uint8_t *block, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        block[i] = uint8_t(v);
}

}  // namespace

void encipher(uint8_t *block, const uint8_t *code)
{
    permute(block);
    mixCode(block, code);
    const uint64_t v = load(block);
    store(block, (v << rotation) | (v >> (64 - rotation)));
    // Sums wrap at 256, which the subtraction in decipher() reverses exactly. The first table
    // byte, 0x5A, is added as 0xA5.
    for (int j = 0; j < 8; ++j)
        block[j] = uint8_t(block[j] + swapNibbles(tableK[j]));
}

void decipher(uint8_t *block, const uint8_t *code)
{
    for (int j = 0; j < 8; ++j)
        block[j] = uint8_t(block[j] - swapNibbles(tableK[j]));
    const uint64_t v = load(block);
    store(block, (v >> rotation) | (v << (64 - rotation)));
    mixCode(block, code);
    permute(block);
}

}  // namespace PacketCipher
