#pragma once
// Where desktop-wide key and button events come from. A backend observes every
// keyboard and the left, right and middle mouse buttons of the desktop without
// taking anything away from other programs, restates each event as a Windows
// low-level hook event (HookEvents.h) and calls the matching procedure on the
// thread that started it, from that thread's event loop.
//
// One backend per platform, each in its own file; PlatformCaptureBackend.h
// picks the one this build has.

#include "HookEvents.h"

class InputCaptureBackend {
public:
    using KeyboardProc = void (*)(int hookCode, quint32 message, const KeyboardHookData &event);
    using MouseProc = void (*)(int hookCode, quint32 message, const MouseHookData &event);

    virtual ~InputCaptureBackend() = default;

    // Starts observing; false when capture is not available here (nothing was
    // started then). The procedures must not stop or destroy the backend.
    virtual bool start(KeyboardProc keyboard, MouseProc mouse) = 0;
    // Stops observing; harmless when not started.
    virtual void stop() = 0;
};
