#pragma once
// The 128-byte blocks that travel after a command block: the profile block
// (0x0C write, 0x8C read), a key-matrix page (0x0D with 0x80) and a macro
// (0x0F). The layouts name the bytes the host writes; every other byte of a
// profile block is the firmware's and goes back to the mouse as it was read.

#include "MouseCommands.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Protocol {

using Block = std::array<uint8_t, blockSize>;

inline constexpr int dpiStageCount = 8;

struct ProfileBlockLayout {
    uint8_t firmwareHead[74];
    uint8_t xSensitivity;
    uint8_t ySensitivity;
    uint8_t firmwareMiddle[6];
    // Ninth bit of each stage's DPI code (bit i: stage i + 1), for X and Y.
    uint8_t dpiHighBitsX;
    uint8_t dpiHighBitsY;
    // DPI / 50 of each stage, low eight bits, for X and Y.
    uint8_t dpiCodesX[dpiStageCount];
    uint8_t dpiCodesY[dpiStageCount];
    // Bit i enables stage i + 1.
    uint8_t stageEnable;
    uint8_t firmwareTail[3];
    // Red, green and blue of each stage.
    uint8_t stageColours[3 * dpiStageCount];
};
static_assert(sizeof(ProfileBlockLayout) == blockSize);
static_assert(offsetof(ProfileBlockLayout, xSensitivity) == 74);
static_assert(offsetof(ProfileBlockLayout, ySensitivity) == 75);
static_assert(offsetof(ProfileBlockLayout, dpiHighBitsX) == 82);
static_assert(offsetof(ProfileBlockLayout, dpiHighBitsY) == 83);
static_assert(offsetof(ProfileBlockLayout, dpiCodesX) == 84);
static_assert(offsetof(ProfileBlockLayout, dpiCodesY) == 92);
static_assert(offsetof(ProfileBlockLayout, stageEnable) == 100);
static_assert(offsetof(ProfileBlockLayout, stageColours) == 104);

// A key-matrix page: the four-byte function code of each of the 16 button
// slots (type, then three bytes), then 64 bytes of zeros.
inline constexpr int keySlotCount = 16;
using FunctionCode = std::array<uint8_t, 4>;
struct KeyMatrixPageLayout {
    FunctionCode buttons[keySlotCount];
    uint8_t unused[64];
};
static_assert(sizeof(KeyMatrixPageLayout) == blockSize);
static_assert(offsetof(KeyMatrixPageLayout, unused) == 64);
// Slot 8 of the button page is the mouse's own and always carries 0C 00 00 00.
inline constexpr int mouseOwnSlot = 8;
inline constexpr FunctionCode mouseOwnSlotCode{0x0C, 0, 0, 0};

// A macro: its action records, then 00 00, which ends the macro even when
// the records fill the block.
struct MacroBlockLayout {
    uint8_t records[blockSize - 2];
    uint8_t endMarker[2];
};
static_assert(sizeof(MacroBlockLayout) == blockSize);

}  // namespace Protocol
