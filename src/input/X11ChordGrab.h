#pragma once
// The restore chord as a passive grab on the X server's root window, through
// a connection of our own read from the Qt event loop. The server then sends
// us the chord's F12 press, and nothing else from the keyboard.
//
// A passive grab matches the modifier state exactly, so the chord is grabbed
// once per combination of: Shift; each modifier that an Alt key sets (Mod1,
// and for example Mod5 where right Alt is AltGr); with and without Ctrl; and
// every combination of the lock modifiers Caps Lock, Num Lock and Scroll Lock.
// Keys are named by X keycode (Linux key code + 8), like the raw capture.

#include "ChordGrab.h"

#include <QByteArray>

#include <memory>
#include <vector>

class QSocketNotifier;
struct _XDisplay;

class X11ChordGrab final : public ChordGrab {
public:
    // displayName empty: the display of $DISPLAY.
    explicit X11ChordGrab(QByteArray displayName = {});
    ~X11ChordGrab() override;

    X11ChordGrab(const X11ChordGrab &) = delete;
    X11ChordGrab &operator=(const X11ChordGrab &) = delete;

    bool start(std::function<void()> pressed) override;
    void stop() override;

    // The modifier states grabbed on the display (for tests); empty when not started.
    std::vector<unsigned int> grabbedStates() const { return m_states; }

private:
    void drain();

    QByteArray m_displayName;
    _XDisplay *m_display = nullptr;
    bool m_connectionLost = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_pressed;
    std::vector<unsigned int> m_states;
};
