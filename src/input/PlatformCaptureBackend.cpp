#include "PlatformCaptureBackend.h"

#include "ChordGrab.h"

// QX4_HAVE_X11 is defined by the build only when the X11 and XInput development
// files were found; without them the program still builds and runs, without
// key capture.
#ifdef QX4_HAVE_X11
#include "X11ChordGrab.h"
#include "X11RawCapture.h"
#endif

std::unique_ptr<InputCaptureBackend> createPlatformCaptureBackend()
{
    // See above: the X11 backend exists only in builds that found X11 and XInput.
#ifdef QX4_HAVE_X11
    return std::make_unique<X11RawCapture>();
#else
    return nullptr;
#endif
}

std::unique_ptr<ChordGrab> createPlatformChordGrab(CaptureSession::Kind kind)
{
    // A native Wayland window has no X server to grab from.
    if (kind == CaptureSession::Kind::Wayland)
        return nullptr;
    // See above: the grab needs Xlib, which only builds that found X11 have.
#ifdef QX4_HAVE_X11
    return std::make_unique<X11ChordGrab>();
#else
    return nullptr;
#endif
}
