/*
 * Restates a Linux key code and its press or release as the message, scan code and flags of a
 * Windows low-level keyboard event. The rows are spread once into an array indexed by key code,
 * and convert reads its answer from there. Before that it updates its record of the two Alt keys,
 * which decides the message, the Alt-down flag and the scan code of Print Screen. One converter
 * must therefore see the transitions of both Alt keys, in the order they happen.
 */
#include "EvdevKeyConverter.h"

#include <linux/input-event-codes.h>

#include <array>

namespace {

constexpr bool E = true;  // Windows reports the key with the extended flag
constexpr bool N = false;

// The order of the rows is free, since slots() places each by its key code. Two keys may share a
// scan code if the extended flag differs: 0x1C is Enter without it and keypad Enter with it.
constexpr EvdevKeyRow kRows[] = {
    {KEY_ESC, 0x01, N},
    {KEY_1, 0x02, N}, {KEY_2, 0x03, N}, {KEY_3, 0x04, N}, {KEY_4, 0x05, N}, {KEY_5, 0x06, N},
    {KEY_6, 0x07, N}, {KEY_7, 0x08, N}, {KEY_8, 0x09, N}, {KEY_9, 0x0A, N}, {KEY_0, 0x0B, N},
    {KEY_MINUS, 0x0C, N}, {KEY_EQUAL, 0x0D, N},
    {KEY_BACKSPACE, 0x0E, N}, {KEY_TAB, 0x0F, N},
    {KEY_Q, 0x10, N}, {KEY_W, 0x11, N}, {KEY_E, 0x12, N}, {KEY_R, 0x13, N}, {KEY_T, 0x14, N},
    {KEY_Y, 0x15, N}, {KEY_U, 0x16, N}, {KEY_I, 0x17, N}, {KEY_O, 0x18, N}, {KEY_P, 0x19, N},
    {KEY_LEFTBRACE, 0x1A, N}, {KEY_RIGHTBRACE, 0x1B, N},
    {KEY_ENTER, 0x1C, N},
    {KEY_LEFTCTRL, 0x1D, N},
    {KEY_A, 0x1E, N}, {KEY_S, 0x1F, N}, {KEY_D, 0x20, N}, {KEY_F, 0x21, N}, {KEY_G, 0x22, N},
    {KEY_H, 0x23, N}, {KEY_J, 0x24, N}, {KEY_K, 0x25, N}, {KEY_L, 0x26, N},
    {KEY_SEMICOLON, 0x27, N}, {KEY_APOSTROPHE, 0x28, N}, {KEY_GRAVE, 0x29, N},
    {KEY_LEFTSHIFT, 0x2A, N},
    {KEY_BACKSLASH, 0x2B, N},
    {KEY_Z, 0x2C, N}, {KEY_X, 0x2D, N}, {KEY_C, 0x2E, N}, {KEY_V, 0x2F, N}, {KEY_B, 0x30, N},
    {KEY_N, 0x31, N}, {KEY_M, 0x32, N},
    {KEY_COMMA, 0x33, N}, {KEY_DOT, 0x34, N}, {KEY_SLASH, 0x35, N},
    {KEY_RIGHTSHIFT, 0x36, E},
    {KEY_KPASTERISK, 0x37, N},
    {KEY_LEFTALT, 0x38, N},
    {KEY_SPACE, 0x39, N},
    {KEY_CAPSLOCK, 0x3A, N},
    {KEY_F1, 0x3B, N}, {KEY_F2, 0x3C, N}, {KEY_F3, 0x3D, N}, {KEY_F4, 0x3E, N}, {KEY_F5, 0x3F, N},
    {KEY_F6, 0x40, N}, {KEY_F7, 0x41, N}, {KEY_F8, 0x42, N}, {KEY_F9, 0x43, N}, {KEY_F10, 0x44, N},
    {KEY_NUMLOCK, 0x45, E},
    {KEY_SCROLLLOCK, 0x46, N},
    {KEY_KP7, 0x47, N}, {KEY_KP8, 0x48, N}, {KEY_KP9, 0x49, N},
    {KEY_KPMINUS, 0x4A, N},
    {KEY_KP4, 0x4B, N}, {KEY_KP5, 0x4C, N}, {KEY_KP6, 0x4D, N},
    {KEY_KPPLUS, 0x4E, N},
    {KEY_KP1, 0x4F, N}, {KEY_KP2, 0x50, N}, {KEY_KP3, 0x51, N},
    {KEY_KP0, 0x52, N}, {KEY_KPDOT, 0x53, N},
    {KEY_102ND, 0x56, N},
    {KEY_F11, 0x57, N}, {KEY_F12, 0x58, N},
    {KEY_KPENTER, 0x1C, E},
    {KEY_RIGHTCTRL, 0x1D, E},
    {KEY_KPSLASH, 0x35, E},
    {KEY_SYSRQ, 0x37, E},
    {KEY_RIGHTALT, 0x38, E},
    {KEY_HOME, 0x47, E}, {KEY_UP, 0x48, E}, {KEY_PAGEUP, 0x49, E},
    {KEY_LEFT, 0x4B, E}, {KEY_RIGHT, 0x4D, E},
    {KEY_END, 0x4F, E}, {KEY_DOWN, 0x50, E}, {KEY_PAGEDOWN, 0x51, E},
    {KEY_INSERT, 0x52, E}, {KEY_DELETE, 0x53, E},
    {KEY_PAUSE, 0x45, N},
    {KEY_LEFTMETA, 0x5B, E},
    {KEY_RIGHTMETA, 0x5C, E},
    {KEY_COMPOSE, 0x5D, E},
    {KEY_F23, 0x6E, N},
};

// Indexed by key code; scanCode 0 means no row. Every key code in the table
// fits an X keycode (code + 8 <= 255).
struct Slot {
    quint8 scanCode = 0;
    bool extended = false;
};

// Built on the first call and shared by all converters. The index is not checked while filling, so
// a new row needs a key code of at most 247.
const std::array<Slot, 248> &slots()
{
    static const std::array<Slot, 248> table = [] {
        std::array<Slot, 248> t{};
        for (const EvdevKeyRow &row : kRows)
            t[row.evdevCode] = {row.scanCode, row.extended};
        return t;
    }();
    return table;
}

}  // namespace

std::span<const EvdevKeyRow> EvdevKeyConverter::rows()
{
    return kRows;
}

std::optional<HookKeyEvent> EvdevKeyConverter::convert(quint16 evdevCode, bool isDown)
{
    // Alt is recorded before the message is chosen, so its own events count it too: left Alt down
    // gives WmSysKeyDown with flags 0x20, and its release, with no other Alt held, gives WmKeyUp
    // with flags 0x80.
    if (evdevCode == KEY_LEFTALT)
        m_leftAltHeld = isDown;
    else if (evdevCode == KEY_RIGHTALT)
        m_rightAltHeld = isDown;

    // The size test must come first, because it keeps codes of 248 and above from indexing past
    // the array.
    if (evdevCode >= slots().size() || slots()[evdevCode].scanCode == 0)
        return std::nullopt;
    const Slot slot = slots()[evdevCode];
    const bool alt = altHeld();

    HookKeyEvent event;
    if (isDown)
        event.message = alt ? HookEvent::WmSysKeyDown : HookEvent::WmKeyDown;
    else
        event.message = alt ? HookEvent::WmSysKeyUp : HookEvent::WmKeyUp;
    // The extended flag is left off here; KeyTranslation recognises 0x54 by the Alt-down flag set
    // below.
    if (evdevCode == KEY_SYSRQ && alt) {
        event.data.scanCode = ScanSysRq;
    } else {
        event.data.scanCode = slot.scanCode;
        if (slot.extended)
            event.data.flags |= HookEvent::FlagExtended;
    }
    if (alt)
        event.data.flags |= HookEvent::FlagAltDown;
    if (!isDown)
        event.data.flags |= HookEvent::FlagUp;
    return event;
}
