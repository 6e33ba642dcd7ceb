#include "MouseBootProtocol.h"

#include "PacketCipher.h"

namespace Updater {
namespace {

CommandBlock permuted(const CommandBlock &block)
{
    CommandBlock out{};
    for (int i = 0; i < 8; ++i)
        out[i] = block[PacketCipher::permutation[i]];
    return out;
}

}  // namespace

std::array<uint8_t, 8> deriveSecrecyCode(const CommandBlock &answer)
{
    // decipher() with a zero code undoes the table addition and the rotation,
    // mixes in nothing and applies the permutation; applying the permutation
    // once more (it is its own inverse) leaves permute(plain) ^ code.
    CommandBlock x = answer;
    const std::array<uint8_t, 8> zero{};
    PacketCipher::decipher(x.data(), zero.data());
    x = permuted(x);
    const CommandBlock plainPermuted = permuted(CommandBlock{});
    std::array<uint8_t, 8> code{};
    for (int j = 1; j <= 6; ++j)
        code[j] = uint8_t(x[j] ^ plainPermuted[j]);
    return code;
}

}  // namespace Updater
