#include "PlatformCaptureBackend.h"

#include "ChordGrab.h"
#include "X11ChordGrab.h"
#include "X11RawCapture.h"

std::unique_ptr<InputCaptureBackend> createPlatformCaptureBackend()
{
    return std::make_unique<X11RawCapture>();
}

std::unique_ptr<ChordGrab> createPlatformChordGrab(CaptureSession::Kind kind)
{
    // A native Wayland window has no X server to grab from.
    if (kind == CaptureSession::Kind::Wayland)
        return nullptr;
    return std::make_unique<X11ChordGrab>();
}
