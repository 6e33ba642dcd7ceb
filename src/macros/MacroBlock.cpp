#include "MacroBlock.h"

#include <algorithm>
#include <cstddef>

namespace macroblock {

bool isSentButton(const QVariant &buttonIndex)
{
    return (buttonIndex.toUInt() & 0xFF) <= lastButtonIndex;
}

Block fromEncoded(const QVariantList &encoded)
{
    Block block{};
    const int count = std::min<int>(encoded.size(), int(block.size()));
    for (int i = 0; i < count; ++i)
        block[i] = static_cast<uint8_t>(encoded.at(i).toLongLong() & 0xFF);
    if (encoded.size() > int(block.size())) {
        // The mouse reads records until 00 00; never let it run past the block.
        constexpr size_t end = offsetof(Protocol::MacroBlockLayout, endMarker);
        block[end] = 0;
        block[end + 1] = 0;
    }
    return block;
}

}  // namespace macroblock
