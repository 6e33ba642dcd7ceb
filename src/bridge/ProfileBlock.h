#pragma once
// Content of the 128-byte profile block and of the key-matrix pages, built
// from the values the scene passes. Only the bytes named here are touched; all
// other bytes of a block go back to the mouse as they were read.

#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>

namespace profileblock {

using Block = std::array<uint8_t, 128>;

inline constexpr int xSensitivityOffset = 74;
inline constexpr int ySensitivityOffset = 75;
inline constexpr int dpiHighBitsXOffset = 82;
inline constexpr int dpiHighBitsYOffset = 83;
inline constexpr int dpiCodesXOffset = 84;
inline constexpr int dpiCodesYOffset = 92;
inline constexpr int stageEnableOffset = 100;
inline constexpr int stageColourOffset = 104;
inline constexpr int stageCount = 8;
inline constexpr int stageColourBytes = 24;
inline constexpr int keySlotCount = 16;
inline constexpr int keyMatrixNumbers = 64;

// Low eight bits of a value taken as an integer (negative values wrap).
uint8_t lowByte(const QVariant &value);

// Nine-bit DPI code d / 50: low eight bits, and whether the ninth bit is set
// (exactly when d > 12799).
struct DpiCode {
    uint8_t low = 0;
    bool high = false;
};
DpiCode dpiCode(int dpi);

// Writes the DPI codes and the stage enable mask. At most eight values and
// eight flags count; a stage without a value gets code 0, a stage without a
// flag is disabled.
void setDpiStages(Block &block, const QVariantList &values, const QVariantList &flags);

// Writes up to 24 colour numbers (red, green, blue per stage); colour bytes the
// list does not reach keep their value.
void setStageColours(Block &block, const QVariantList &colours);

// Page 1 of the key matrix: the function codes of the 16 button slots from up
// to 64 numbers (missing numbers are 0), slot 8 always sent as 0C 00 00 00,
// bytes 64 to 127 zero.
Block buttonPage(const QVariantList &numbers);

// Page 3 of the key matrix: up to 64 numbers, the rest zero.
Block fireModePage(const QVariantList &numbers);

}  // namespace profileblock
