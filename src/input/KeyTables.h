#pragma once
// The two fixed tables of keyboard translation. The first maps a hardware scan
// code with its extended flag to a Windows virtual-key code, the second maps a
// virtual-key code to the HID usage of the same key (Keyboard/Keypad page
// 0x07), which is how the mouse stores keys. Virtual-key code 0x0E is our own
// code for keypad Enter, which the scan code tells apart from the main Enter
// key by the extended flag.
//
// The rows are plain data so that they can be listed and checked; the maps are
// built from them once.

#include <QtGlobal>

#include <map>
#include <span>

struct ScanCodeRow {
    quint8 scanCode;
    bool extended;
    quint8 virtualKey;
};

struct VirtualKeyRow {
    quint8 virtualKey;
    quint8 usage;
};

namespace KeyTables {

// Key of the scan-code map: (scan code << 8) | extended flag.
constexpr quint16 scanKey(quint8 scanCode, bool extended)
{
    return quint16((scanCode << 8) | (extended ? 1 : 0));
}

std::span<const ScanCodeRow> scanCodeRows();
std::span<const VirtualKeyRow> virtualKeyRows();

// The maps, built from the rows on first use.
const std::map<quint16, quint8> &scanToVirtualKey();
const std::map<quint8, quint8> &virtualKeyToUsage();

// Lookups; 0 when there is no row.
quint8 virtualKeyFor(quint16 scanKey);
quint8 usageFor(quint8 virtualKey);

// Builds both maps now rather than on the first key event.
void build();

}  // namespace KeyTables
