/*
 * Acts as an X client that follows other programs' windows through events on the root window,
 * reads their pixels and fakes mouse clicks. open has to succeed before the other calls that use
 * the display. Both waits share one loop that takes events off the queue and drops those that do
 * not match, so they must be called in the order in which the events are expected.
 */
#include "WindowWatch.h"

#include <QElapsedTimer>

#include <algorithm>

#include <poll.h>

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

qint64 clockMs()
{
    // A timer that has just been started holds the current clock reading as its reference, which
    // is what gets returned.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

namespace {

// A window going away between a notice and a read is normal here.
int ignoreErrors(Display *, XErrorEvent *) { return 0; }

}  // namespace

WindowWatch::~WindowWatch()
{
    if (display)
        XCloseDisplay(display);
}

bool WindowWatch::open(const QString &name)
{
    display = XOpenDisplay(name.toLocal8Bit().constData());
    if (!display)
        return false;
    // Xlib's default handler ends the process on an error such as a bad window. The handler
    // applies to the whole process, not to this display alone.
    XSetErrorHandler(ignoreErrors);
    // This mask on the root reports its direct children being mapped and unmapped. The XSync makes
    // the server act on it before open returns, so a program started afterwards cannot map its
    // window unnoticed.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    return true;
}

bool WindowWatch::hostTray()
{
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    // Never mapped: a selection needs a window as its owner, and this one lasts as long as the
    // connection.
    const Window owner = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    const Atom selection = XInternAtom(display, name.constData(), False);
    XSetSelectionOwner(display, selection, owner, CurrentTime);
    if (XGetSelectionOwner(display, selection) != owner)
        return false;
    // By the tray convention, a MANAGER message on the root tells programs already running that a
    // tray has appeared.
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = long(selection);
    manager.xclient.data.l[2] = long(owner);
    XSendEvent(display, root, False, StructureNotifyMask, &manager);
    XSync(display, False);
    return true;
}

void WindowWatch::drainUntil(qint64 deadline, const std::function<bool(const void *)> &done)
{
    for (;;) {
        // The queue is emptied before polling, because Xlib may already have read events from the
        // socket and poll would not see those. Returning on a match leaves later events queued for
        // the next wait.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (done(&event))
                return;
        }
        const qint64 left = deadline - clockMs();
        if (left <= 0)
            return;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

unsigned long WindowWatch::waitForMap(QSize minSize, qint64 deadline, qint64 *mappedAt)
{
    Window found = 0;
    drainUntil(deadline, [&](const void *raw) {
        const auto *event = static_cast<const XEvent *>(raw);
        // Menus, tooltips and similar pop-ups set override_redirect and are passed over.
        if (event->type != MapNotify || event->xmap.override_redirect)
            return false;
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, event->xmap.window, &a) || a.width < minSize.width()
            || a.height < minSize.height())
            return false;
        *mappedAt = clockMs();
        found = event->xmap.window;
        return true;
    });
    return found;
}

bool WindowWatch::waitForUnmap(unsigned long window, qint64 deadline)
{
    bool unmapped = false;
    drainUntil(deadline, [&](const void *raw) {
        const auto *event = static_cast<const XEvent *>(raw);
        unmapped = event->type == UnmapNotify && event->xunmap.window == window;
        return unmapped;
    });
    return unmapped;
}

WindowWatch::Rows WindowWatch::sample(unsigned long window, int rows)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable)
        return {};
    Rows pixels;
    pixels.reserve(size_t(rows) * size_t(a.width));
    for (int i = 0; i < rows; ++i) {
        // The middle of each of the equal bands: with a height of 720 and 16 rows, the first is y
        // = 22 and the last y = 697.
        const int y = (2 * i + 1) * a.height / (2 * rows);
        XImage *image = XGetImage(display, window, 0, y, unsigned(a.width), 1, AllPlanes, ZPixmap);
        if (!image)
            return {};
        for (int x = 0; x < a.width; ++x)
            pixels.push_back(quint32(XGetPixel(image, x, 0)));
        XDestroyImage(image);
    }
    return pixels;
}

bool WindowWatch::uniform(const Rows &rows)
{
    // An empty sample counts as uniform, and front() is then not called.
    return std::all_of(rows.begin(), rows.end(), [&](quint32 p) { return p == rows.front(); });
}

void WindowWatch::click(unsigned long window, QPoint point)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates, so the point is translated from the window's
    // own first.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), point.x(), point.y(), &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}
