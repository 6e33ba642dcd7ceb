#pragma once
// The microcontroller this library programs: its flash layout as the
// bootloader reports it when a host connects.

#include <cstdint>

namespace Isp {

struct McuDescription {
    uint16_t chipId;
    uint16_t pageSize;    // bytes erased, programmed and verified as one page
    uint16_t userOrigin;  // first flash address of the user program; the bootloader sits below
    uint16_t userPages;   // pages from userOrigin to the end of flash
};

inline constexpr McuDescription mcu{0x5134, 512, 0x4000, 96};

// Largest user program the flash holds.
inline constexpr uint32_t userCapacity = uint32_t(mcu.pageSize) * mcu.userPages;

static_assert(mcu.pageSize == 512 || mcu.pageSize == 1024);
static_assert(uint32_t(mcu.userOrigin) + userCapacity == 0x10000, "the user area ends with the 64 KiB flash");
// Every byte offset into the user area fits the 16-bit start of a program request.
static_assert(userCapacity <= 0x10000);

}  // namespace Isp
