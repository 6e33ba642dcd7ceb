#pragma once
// Linux input key codes (linux/input-event-codes.h; an X keycode is the code
// plus 8) restated as the scan code and flags that the Windows low-level
// keyboard hook reports for the same key, so that every backend feeds the one
// keyboard procedure. Known are the keys that the translation tables know,
// plus the right Windows key, which the tables deliberately leave out.
//
// Windows reports some keys unlike their make codes: Pause as 0x45 without and
// Num Lock as 0x45 with the extended flag, right Shift with the extended flag,
// Print Screen as 0x37 extended but as 0x54 while Alt is held.

#include "HookEvents.h"

#include <optional>
#include <span>

struct EvdevKeyRow {
    quint16 evdevCode;
    quint8 scanCode;
    bool extended;
};

struct HookKeyEvent {
    quint32 message = 0;
    KeyboardHookData data;
};

class EvdevKeyConverter {
public:
    static constexpr quint8 ScanSysRq = 0x54;

    static std::span<const EvdevKeyRow> rows();

    // Follows the Alt keys and restates one key transition; nothing for a key
    // without a row.
    std::optional<HookKeyEvent> convert(quint16 evdevCode, bool isDown);

    bool altHeld() const { return m_leftAltHeld || m_rightAltHeld; }

private:
    bool m_leftAltHeld = false;
    bool m_rightAltHeld = false;
};
