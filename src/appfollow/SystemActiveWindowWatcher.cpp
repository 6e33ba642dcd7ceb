// The watcher for the session the configurator runs in.
#include "ActiveWindowWatcher.h"

// The X11 backend is built where xcb is found (see CMakeLists.txt).
#ifdef QX4_HAVE_XCB
#include "X11ActiveWindowWatcher.h"
#endif

std::unique_ptr<ActiveWindowWatcher> ActiveWindowWatcher::createForSession(bool waylandSession)
{
    // A Wayland compositor keeps the active window to itself; XWayland's root
    // window would only name the X11 programs among the windows, which would
    // switch profiles for some programs and silently not for the others.
    if (waylandSession)
        return nullptr;
// Same reason as the include above: without xcb there is no backend.
#ifdef QX4_HAVE_XCB
    return std::make_unique<X11ActiveWindowWatcher>();
#else
    return nullptr;
#endif
}
