#pragma once
// What the registered hook handlers deliver to: the main window, which passes
// itself (as this interface) as the handlers' context. It forwards keys and
// buttons to the scene through its view, keys also to its restore chord, and
// shows copy-data warnings.

#include <QString>

class InputHookTarget {
public:
    virtual ~InputHookTarget() = default;

    // To the scene's "detectKeyboard" (queued).
    virtual void sendKeyboardEvent(bool isDown, int usbCode) = 0;
    // To the window chord (RestoreChord::watchRestoreKeys).
    virtual void watchRestoreKeys(bool isDown, quint8 usage) = 0;
    // To the scene's "detectMouse" (queued); the screen position as reported.
    virtual void sendMouseEvent(bool isDown, quint32 mouseCode, qint32 x, qint32 y) = 0;
    // A warning box with the window's title as caption, text as message, one Ok button.
    virtual void showCopyDataWarning(const QString &text) = 0;
};
