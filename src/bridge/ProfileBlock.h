#pragma once
// Content of the 128-byte profile block and of the key-matrix pages, built
// from the values the scene passes. Only the bytes named here are touched; all
// other bytes of a block go back to the mouse as they were read.

#include "MouseBlocks.h"

#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>

namespace profileblock {

using Block = Protocol::Block;

// Where the bytes lie: the mouse's block layouts.
using Layout = Protocol::ProfileBlockLayout;
inline constexpr int xSensitivityOffset = offsetof(Layout, xSensitivity);
inline constexpr int ySensitivityOffset = offsetof(Layout, ySensitivity);
inline constexpr int dpiHighBitsXOffset = offsetof(Layout, dpiHighBitsX);
inline constexpr int dpiHighBitsYOffset = offsetof(Layout, dpiHighBitsY);
inline constexpr int dpiCodesXOffset = offsetof(Layout, dpiCodesX);
inline constexpr int dpiCodesYOffset = offsetof(Layout, dpiCodesY);
inline constexpr int stageEnableOffset = offsetof(Layout, stageEnable);
inline constexpr int stageColourOffset = offsetof(Layout, stageColours);
inline constexpr int stageCount = Protocol::dpiStageCount;
inline constexpr int stageColourBytes = sizeof(Layout::stageColours);
inline constexpr int keySlotCount = Protocol::keySlotCount;
inline constexpr int keyMatrixNumbers = offsetof(Protocol::KeyMatrixPageLayout, unused);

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
