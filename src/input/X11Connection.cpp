#include "X11Connection.h"

#include <X11/Xlib.h>

#include <set>

namespace {

std::set<Display *> &ownDisplays()
{
    static std::set<Display *> displays;
    return displays;
}

XIOErrorHandler previousIoErrorHandler = nullptr;

// Returning lets Xlib go on to the connection's exit handler (connectionLost below).
int ioErrorHandler(Display *display)
{
    if (ownDisplays().count(display))
        return 0;
    return previousIoErrorHandler ? previousIoErrorHandler(display) : 0;
}

void connectionLost(Display *, void *lost)
{
    *static_cast<bool *>(lost) = true;
}

}  // namespace

namespace X11Connection {

Display *open(const char *displayName, bool *lost)
{
    Display *display = XOpenDisplay(displayName && *displayName ? displayName : nullptr);
    if (!display)
        return nullptr;
    [[maybe_unused]] static const bool installed = [] {
        previousIoErrorHandler = XSetIOErrorHandler(&ioErrorHandler);
        return true;
    }();
    *lost = false;
    XSetIOErrorExitHandler(display, &connectionLost, lost);
    ownDisplays().insert(display);
    return display;
}

void close(Display *display)
{
    if (!display)
        return;
    // A broken connection cannot say goodbye; its memory is freed all the same.
    XCloseDisplay(display);
    ownDisplays().erase(display);
}

}  // namespace X11Connection
