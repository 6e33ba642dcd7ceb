#pragma once
// The mouse's command set as the host and the firmware share it: the opcode in
// byte 0 of every command block, and the values some commands carry. Queries
// are the matching writes with bit 7 set (0x8C reads what 0x0C writes).

#include <array>
#include <cstddef>
#include <cstdint>

namespace Protocol {

enum Opcode : uint8_t {
    Challenge = 0x00,             // secrecy query: echoes bytes 1 to 4
    SetCurrentProfile = 0x02,
    SetKeyboardOption = 0x03,     // also the report rate, with reportRateOption in byte 1
    SetFireData = 0x04,
    EnterBootloader = 0x0A,       // with bootloaderEntryCode as its arguments
    WriteProfile = 0x0C,
    KeyMatrixOrRgbEffect = 0x0D,  // key matrix with fullBlockPayload in byte 2, else the RGB effect
    SetXySensitivity = 0x0E,
    WriteMacro = 0x0F,
    LedColours = 0x10,            // also the lighting command's first block
    DpiTable = 0x11,              // also the lighting command's second block
    GetReportRate = 0x81,
    GetKeyboardOption = 0x83,
    GetBootloaderState = 0x8A,
    GetDpiStage = 0x8B,
    ReadProfile = 0x8C,
    GetRgbEffect = 0x8D,
    ReadLedColours = 0x90,
};

// Bytes in a profile block, a key-matrix page or a macro.
inline constexpr size_t blockSize = 128;
// Byte 2 of a block that is followed by a 128-byte payload.
inline constexpr uint8_t fullBlockPayload = 0x80;
static_assert(fullBlockPayload == blockSize);
// Opcode 0x03 with this in byte 1 sets the report rate to byte 2.
inline constexpr uint8_t reportRateOption = 0x01;
// Byte 2 of a 0x11 block followed by the DPI table, and its size.
inline constexpr uint8_t dpiTableLength = 8;
// Bytes in the colour table of one LED colour type.
constexpr size_t colourTableLength(uint8_t type) { return type == 2 ? 4 : 24; }

// The six argument bytes of the bootloader-entry request, shared with the
// mouse firmware.
inline constexpr std::array<uint8_t, 6> bootloaderEntryCode{0x42, 0x4F, 0x4F, 0x54, 0xA5, 0x5A};
// Byte 1 of the bootloader-state answer once the mouse has accepted the request.
inline constexpr uint8_t bootloaderAccepted = 0xFF;

static_assert(colourTableLength(2) == 4 && colourTableLength(0) == 24);

}  // namespace Protocol
