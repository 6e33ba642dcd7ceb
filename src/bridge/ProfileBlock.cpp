/*
 * Turns the lists the scene passes into the raw bytes of a profile block or a key-matrix page. The
 * two setters patch a block the caller already holds, while the two page builders start from a
 * zeroed block and return it. Lists longer than their target are cut off, and shorter ones are
 * accepted.
 */
#include "ProfileBlock.h"

#include <algorithm>

namespace profileblock {

uint8_t lowByte(const QVariant &value)
{
    return static_cast<uint8_t>(value.toLongLong() & 0xFF);
}

DpiCode dpiCode(int dpi)
{
    // Integer division drops the remainder: 12799 gives 255 with the ninth bit clear, 12800 gives
    // 256, so low is 0 and high is true.
    const int q = dpi / 50;
    return {static_cast<uint8_t>(q & 0xFF), dpi > 12799};
}

void setDpiStages(Block &block, const QVariantList &values, const QVariantList &flags)
{
    // Collected in zeroed locals first, so a stage without a value overwrites the old code in the
    // block with 0.
    uint8_t codes[stageCount] = {};
    uint8_t high = 0;
    const int valueCount = std::min<int>(values.size(), stageCount);
    for (int i = 0; i < valueCount; ++i) {
        const DpiCode code = dpiCode(values.at(i).toInt());
        codes[i] = code.low;
        if (code.high)
            high |= uint8_t(1u << i);
    }
    uint8_t enable = 0;
    const int flagCount = std::min<int>(flags.size(), stageCount);
    for (int j = 0; j < flagCount; ++j) {
        if (flags.at(j).toUInt() != 0)
            enable |= uint8_t(1u << j);
    }
    std::copy(codes, codes + stageCount, block.begin() + dpiCodesXOffset);
    std::copy(codes, codes + stageCount, block.begin() + dpiCodesYOffset);
    block[stageEnableOffset] = enable;
    block[dpiHighBitsXOffset] = high;
    block[dpiHighBitsYOffset] = high;
}

void setStageColours(Block &block, const QVariantList &colours)
{
    const int count = std::min<int>(colours.size(), stageColourBytes);
    for (int i = 0; i < count; ++i)
        block[stageColourOffset + i] = lowByte(colours.at(i));
}

Block buttonPage(const QVariantList &numbers)
{
    Block page{};
    const int count = std::min<int>(numbers.size(), keyMatrixNumbers);
    for (int i = 0; i < count; ++i)
        page[i] = lowByte(numbers.at(i));
    // Slot 8 is the mouse's own; it always carries 0C 00 00 00 there.
    const Protocol::FunctionCode &own = Protocol::mouseOwnSlotCode;
    // Copied after the loop, so it replaces whatever the list held for this slot.
    std::copy(own.begin(), own.end(), page.begin() + Protocol::mouseOwnSlot * int(own.size()));
    return page;
}

Block fireModePage(const QVariantList &numbers)
{
    Block page{};
    const int count = std::min<int>(numbers.size(), keyMatrixNumbers);
    for (int i = 0; i < count; ++i)
        page[i] = lowByte(numbers.at(i));
    return page;
}

}  // namespace profileblock
