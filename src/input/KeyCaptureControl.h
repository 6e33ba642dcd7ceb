#pragma once
// Keys and buttons are watched only while the scene asks for them: while the
// macro manager records or its insert-key box is open, and while the
// single-key dialog is open. The scene says so through the bridge, which
// switches the capture here; the rest of the time no key of the desktop is
// read. The translation and the handlers (InputHooks) are the same whichever
// backend runs.
//
// The session decides the backend: the raw X11 capture on an X server, the
// window's own key events on a native Wayland window (WindowKeyCapture).
// A capture that cannot start is reported in the input log category and in
// the state, so the recording pages can tell the user.

#include "CaptureSession.h"

#include <functional>

class QWindow;

class KeyCaptureControl {
public:
    enum class State {
        Off,          // not watching
        Desktop,      // every key of the desktop
        WindowOnly,   // only keys typed into our own window (or into X11 windows on XWayland)
        Unavailable,  // asked for, but the capture could not start
    };

    // window: the window whose own events are read where the session allows
    // nothing else; asked for at each start (it may be created late).
    KeyCaptureControl(CaptureSession::Kind kind, std::function<QWindow *()> window);
    ~KeyCaptureControl();

    KeyCaptureControl(const KeyCaptureControl &) = delete;
    KeyCaptureControl &operator=(const KeyCaptureControl &) = delete;

    // Starts (true) or stops (false) watching; the state afterwards. Asking
    // again for a running capture keeps it; a capture that could not start is
    // tried again at the next request.
    State setWanted(bool wanted);
    State state() const { return m_state; }

    // True once: the first time capture runs without seeing other programs' keys.
    bool takeWindowOnlyNotice();

private:
    CaptureSession::Kind m_kind;
    State m_state = State::Off;
    bool m_windowOnlyTold = false;
};
