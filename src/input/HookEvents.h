#pragma once
// The vocabulary of the two low-level hook procedures. Every capture backend
// speaks it: whatever the platform delivers is restated as the hook code,
// message and event record that the Windows low-level keyboard and mouse hooks
// report, so that translation and filtering are one code path everywhere.

#include <QtGlobal>

namespace HookEvent {

// Hook code of an event the procedure must act on.
constexpr int HcAction = 0;

// Keyboard messages.
constexpr quint32 WmKeyDown = 0x0100;
constexpr quint32 WmKeyUp = 0x0101;
constexpr quint32 WmSysKeyDown = 0x0104;  // a key pressed while Alt is held
constexpr quint32 WmSysKeyUp = 0x0105;

// Mouse messages.
constexpr quint32 WmMouseMove = 0x0200;
constexpr quint32 WmLButtonDown = 0x0201;
constexpr quint32 WmLButtonUp = 0x0202;
constexpr quint32 WmLButtonDblClk = 0x0203;
constexpr quint32 WmRButtonDown = 0x0204;
constexpr quint32 WmRButtonUp = 0x0205;
constexpr quint32 WmRButtonDblClk = 0x0206;
constexpr quint32 WmMButtonDown = 0x0207;
constexpr quint32 WmMButtonUp = 0x0208;
constexpr quint32 WmMButtonDblClk = 0x0209;
constexpr quint32 WmMouseWheel = 0x020A;
constexpr quint32 WmXButtonDown = 0x020B;  // side buttons
constexpr quint32 WmXButtonUp = 0x020C;

// Bits of KeyboardHookData::flags.
constexpr quint32 FlagExtended = 0x01;  // the key sends the E0 prefix
constexpr quint32 FlagAltDown = 0x20;   // an Alt key is held
constexpr quint32 FlagUp = 0x80;        // the event is a release

}  // namespace HookEvent

// The fields of a low-level keyboard event that translation reads.
struct KeyboardHookData {
    quint32 scanCode = 0;  // hardware scan code without the E0 prefix
    quint32 flags = 0;     // HookEvent::Flag* bits
};

// The screen position of a low-level mouse event.
struct MouseHookData {
    qint32 x = 0;
    qint32 y = 0;
};
