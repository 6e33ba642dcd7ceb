#pragma once
// One key chord taken from the window system for us alone, so that it works
// without watching any other key: Shift+Alt+F12 (either Shift, either Alt,
// with or without Ctrl, whatever lock keys are on). The chord is then no
// longer seen by other programs; every other key is untouched.
//
// One implementation per window system, each in its own file;
// createPlatformChordGrab picks the one that fits the session.

#include "CaptureSession.h"

#include <functional>
#include <memory>

class ChordGrab {
public:
    virtual ~ChordGrab() = default;

    // Takes the chord; pressed runs on this thread, from its event loop, at
    // each press of the chord. False when the chord could not be taken
    // (another program holds it, no display): nothing is held then.
    virtual bool start(std::function<void()> pressed) = 0;
    // Gives the chord back; harmless when not started.
    virtual void stop() = 0;
};

// A new, not yet started grab for the session; null where the window system
// offers none to ordinary programs (a native Wayland window) or the build has none.
std::unique_ptr<ChordGrab> createPlatformChordGrab(CaptureSession::Kind kind);
