/*
 * Plays the window manager's part over one X connection, which open() makes and the destructor
 * closes. The other methods work on that connection, so open() must have returned true first.
 * Windows are passed around as plain X ids, and their properties go straight to the server, where
 * other clients of the display can read them.
 */
#include "FakeWindowManager.h"

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
Display *dpy(void *d) { return static_cast<Display *>(d); }
}  // namespace

FakeWindowManager::~FakeWindowManager()
{
    if (display)
        XCloseDisplay(dpy(display));
}

bool FakeWindowManager::open(const QByteArray &displayName)
{
    display = XOpenDisplay(displayName.constData());
    return display != nullptr;
}

unsigned long FakeWindowManager::createWindowWithClassBytes(const QByteArray &wmClass)
{
    Display *d = dpy(display);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XChangeProperty(d, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(wmClass.constData()), int(wmClass.size()));
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

unsigned long FakeWindowManager::createWindow(const QString &instance, const QString &windowClass, qint64 pid)
{
    QByteArray bytes = instance.toUtf8();
    // WM_CLASS is two strings, each ended by a NUL: instance "a" and class "B" give the four bytes
    // a, NUL, B, NUL.
    bytes.append('\0').append(windowClass.toUtf8()).append('\0');
    const unsigned long w = createWindowWithClassBytes(bytes);
    if (pid > 0) {
        Display *d = dpy(display);
        // For format 32 Xlib reads an array of long, even where long has 64 bits, so the pid has
        // to be passed in that type.
        const unsigned long value = static_cast<unsigned long>(pid);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        XSync(d, False);
    }
    return w;
}

void FakeWindowManager::setClientMachine(unsigned long window, const QByteArray &host)
{
    Display *d = dpy(display);
    XChangeProperty(d, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(host.constData()), int(host.size()));
    XSync(d, False);
}

void FakeWindowManager::destroyWindow(unsigned long window)
{
    XDestroyWindow(dpy(display), window);
    XSync(dpy(display), False);
}

void FakeWindowManager::activate(unsigned long window)
{
    Display *d = dpy(display);
    const Window value = window;
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
    // Sends the request without waiting for the server to process it, unlike XSync in the other
    // methods.
    XFlush(d);
}
