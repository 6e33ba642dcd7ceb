#pragma once
// The HID usage of a Linux key code in one step, for the keys the capture
// knows. The capture itself takes two steps (the key restated as the Windows
// hook's scan code, then the shared tables from scan code to virtual key to
// usage, see KeyTranslation.h); this table says the same directly, and a test
// holds the two to each other over every key code. The rows are generated
// from tools/keytable/evdev-usage.txt by tools/keytable/evdev_usage.py.

#include <QtGlobal>

#include <span>

namespace EvdevUsage {

struct Row {
    quint16 evdevCode;
    quint8 usage;
};

// Sorted by key code; a key without a usage has no row.
std::span<const Row> rows();

// The usage of a key code; 0 when it has none.
quint8 usageFor(quint16 evdevCode);

}  // namespace EvdevUsage
