/*
 * Renders a mouse state as text in which two states can be compared line by line. dumpMouseState
 * walks the fields in a fixed order, small values first and tables after them; line and table add
 * the labels and layout, and both get their digits from hexBytes. Nothing is kept between calls
 * and the maps iterate in ascending key order, so equal states give identical text.
 */
#include "MouseStateDump.h"

#include <algorithm>
#include <array>

namespace {

constexpr char digits[] = "0123456789ABCDEF";

// The high nibble comes first: 0x3A picks digits[3] and digits[10], giving "3A".
std::string hexByte(uint8_t b) { return {digits[b >> 4], digits[b & 0x0F]}; }

template <size_t N>
std::string line(const char *name, const std::array<uint8_t, N> &bytes)
{
    return std::string(name) + ": " + hexBytes(bytes.data(), N) + "\n";
}

// A table under a heading, 16 bytes per line, each line led by its offset.
std::string table(const std::string &heading, const uint8_t *data, size_t size)
{
    std::string text = heading + ":\n";
    // The last row may be short: 24 bytes give rows 00 and 10, the second with 8 bytes. The offset
    // is printed as one byte, enough for the 128-byte blocks, whose last row is 70.
    for (size_t offset = 0; offset < size; offset += 16) {
        text += "  " + hexByte(uint8_t(offset)) + ": ";
        text += hexBytes(data + offset, std::min<size_t>(16, size - offset)) + "\n";
    }
    return text;
}

}  // namespace

std::string hexWord(uint16_t value) { return hexByte(uint8_t(value >> 8)) + hexByte(uint8_t(value)); }

std::string hexBytes(const uint8_t *data, size_t size)
{
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += ' ';
        text += hexByte(data[i]);
    }
    return text;
}

std::string dumpMouseState(const MouseState &s)
{
    std::string text;
    text += "report rate: " + hexByte(s.reportRate) + "\n";
    text += line("keyboard option", s.keyboardOption);
    text += "dpi stage: " + hexByte(s.dpiStage) + "\n";
    text += "current profile: " + hexByte(s.currentProfile) + "\n";
    text += line("fire data", s.fireData);
    text += line("xy sensitivity", s.xySensitivity);
    text += line("rgb effect", s.rgbEffect);
    text += line("lighting block 10", s.lightingBlocks[0]);
    text += line("lighting block 11", s.lightingBlocks[1]);
    text += line("dpi table", s.dpiTable);
    // Only types present in the map are printed, so a missing table reads differently from one
    // full of zeros.
    for (const auto &[type, colours] : s.colourTables)
        text += table("colour table " + hexByte(type), colours.data(), colours.size());
    for (size_t i = 0; i < s.profiles.size(); ++i)
        text += table("profile block " + std::to_string(i), s.profiles[i].data(), s.profiles[i].size());
    for (const auto &[page, block] : s.keyMatrixPages)
        text += table("key matrix page " + hexByte(page), block.data(), block.size());
    for (const auto &[slot, block] : s.macroSlots)
        text += table("macro slot " + hexByte(slot), block.data(), block.size());
    return text;
}
