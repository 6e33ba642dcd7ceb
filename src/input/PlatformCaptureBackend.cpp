#include "PlatformCaptureBackend.h"

// QX4_HAVE_X11 is defined by the build only when the X11 and XInput development
// files were found; without them the program still builds and runs, without
// key capture.
#ifdef QX4_HAVE_X11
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
