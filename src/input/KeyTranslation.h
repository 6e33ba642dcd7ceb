#pragma once
// Translation of one low-level keyboard event to a HID keyboard usage: the
// scan code and its extended flag pick the virtual-key code, two key
// combinations that arrive with their own scan codes are folded back onto
// their keys, and the virtual-key code picks the usage.

#include "HookEvents.h"

namespace KeyTranslation {

constexpr quint8 VkPause = 0x13;
constexpr quint8 VkPrintScreen = 0x2C;
// Ctrl+Pause (Break) arrives as scan code 0x46 with the extended flag.
constexpr quint8 ScanBreak = 0x46;
// Alt+Print Screen (SysRq) arrives as scan code 0x54 with the Alt-down flag.
constexpr quint8 ScanSysRq = 0x54;

// The virtual-key code of an event: scan codes above 0xFF count as 0, the
// virtual-key code the platform may report is ignored. 0 when no key.
quint8 virtualKeyFor(quint32 scanCode, quint32 flags);

// The HID usage of an event, 0 when the key has none.
quint8 usageFor(quint32 scanCode, quint32 flags);

}  // namespace KeyTranslation
