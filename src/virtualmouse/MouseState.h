#pragma once
// Everything the mouse firmware keeps between commands, as plain data: what the
// host can write, read back, or see reported.

#include "CommandPacket.h"
#include "MouseBlocks.h"

#include <array>
#include <cstdint>
#include <map>

using MouseBlock = Protocol::Block;  // profile block, key-matrix page, macro
using ColourTable = std::array<uint8_t, 24>;  // LED colours of one type (type 2 uses 4 bytes)
static_assert(sizeof(MouseBlock) == 128);
static_assert(sizeof(ColourTable) == 24);

struct MouseState {
    static constexpr int profileCount = 5;

    std::array<MouseBlock, profileCount> profiles{};  // 0x0C / 0x8C
    std::map<uint8_t, MouseBlock> keyMatrixPages;      // 0x0D with 0x80, by page number
    std::map<uint8_t, MouseBlock> macroSlots;          // 0x0F, by slot number
    std::map<uint8_t, ColourTable> colourTables;       // 0x10 / 0x90, by colour type
    std::array<uint8_t, 8> dpiTable{};                 // 0x11 with 8 payload bytes
    uint8_t reportRate = 1;                            // 0x03 01 rate / 0x81
    std::array<uint8_t, 4> keyboardOption{};           // 0x03 / 0x83
    uint8_t dpiStage = 1;                              // DPI button / 0x8B
    uint8_t currentProfile = 0;                        // 0x02
    std::array<uint8_t, 5> fireData{};                 // 0x04
    std::array<uint8_t, 2> xySensitivity{};            // 0x0E
    std::array<uint8_t, 3> rgbEffect{};                // 0x0D without 0x80 / 0x8D
    // The lighting command as last received: the 0x10 block and the 0x11 block
    // (all zero until one arrives).
    std::array<CommandBlock, 2> lightingBlocks{};

    bool operator==(const MouseState &) const = default;
};
