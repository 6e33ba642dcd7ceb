/*
 * Works an X display through Xlib: lists the root's viewable children, reads their pixels and
 * sends pointer input. open() has to succeed first; without a connection windows() gives an empty
 * list, grab() a null image and click() false. The look-ups by title and size take a fresh list
 * from windows() at each call, and the Window they return is a snapshot, whose id grab() uses.
 */
#include "X11Desktop.h"

// Xlib's macros clash with Qt's names: it comes after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

Display *dpy(void *display) { return static_cast<Display *>(display); }

// Bits of value under mask, scaled to 0..255.
int channel(unsigned long value, unsigned long mask)
{
    // Without a set bit the loop below would never end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    // With mask 0xF800 and value 0x8000, shift is 11 and max 31; the bits give 16, and 16 * 255 /
    // 31 is 131.
    return int(((value & mask) >> shift) * 255 / max);
}

QString titleOf(Display *display, ::Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    QString title;
    // The length counts 32-bit units, so 1024 reads up to 4096 bytes of title.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data)
            == Success
        && data && type == utf8 && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
    if (data)
        XFree(data);
    // Windows without a UTF-8 title may still carry the older WM_NAME property, which XFetchName
    // reads.
    if (title.isEmpty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name)
            title = QString::fromLocal8Bit(name);
        if (name)
            XFree(name);
    }
    return title;
}

}  // namespace

X11Desktop::~X11Desktop()
{
    if (display)
        XCloseDisplay(dpy(display));
}

bool X11Desktop::open(const QString &displayName)
{
    display = XOpenDisplay(displayName.toLocal8Bit().constData());
    if (!display)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    // When XTest is missing the connection stays open, and the destructor closes it.
    return XTestQueryExtension(dpy(display), &event, &error, &major, &minor);
}

QList<X11Desktop::Window> X11Desktop::windows() const
{
    QList<Window> found;
    if (!display)
        return found;
    Display *d = dpy(display);
    const ::Window root = DefaultRootWindow(d);
    ::Window rootReturn = 0, parent = 0;
    ::Window *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists children from the bottom of the stack to the top; the look-ups below rely
    // on that order.
    if (!XQueryTree(d, root, &rootReturn, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        ::Window child = 0;
        // Translating the window's own origin gives the corner inside its border, whereas a.x and
        // a.y place the border's outer corner.
        XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
        found.append({children[i], QRect(x, y, a.width, a.height), titleOf(d, children[i])});
    }
    if (children)
        XFree(children);
    return found;
}

X11Desktop::Window X11Desktop::windowTitled(const QString &title) const
{
    const QList<Window> all = windows();
    // Walks backwards so that the topmost of several windows with the same title wins.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->title == title)
            return *it;
    return {};
}

X11Desktop::Window X11Desktop::windowSized(const QSize &size) const
{
    const QList<Window> all = windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->geometry.size() == size)
            return *it;
    return {};
}

QImage X11Desktop::grab(const Window &window, const QRect &area) const
{
    // id 0 is what the look-ups return when they find nothing.
    if (!display || window.id == 0 || area.isEmpty())
        return {};
    Display *d = dpy(display);
    // A window that went away makes the request fail; that must not end the test.
    XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XImage *image = XGetImage(d, window.id, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()),
                              AllPlanes, ZPixmap);
    // The error handler is shared by the whole process. XSync brings in the errors of the requests
    // sent so far while the silent one is still set; then the previous one goes back.
    XSync(d, False);
    XSetErrorHandler(previous);
    if (!image)
        return {};
    QImage result(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            // The pixel's layout depends on the display, so the image's own masks pick out the
            // colours.
            const unsigned long p = XGetPixel(image, x, y);
            result.setPixel(x, y, qRgb(channel(p, image->red_mask), channel(p, image->green_mask),
                                       channel(p, image->blue_mask)));
        }
    XDestroyImage(image);
    return result;
}

bool X11Desktop::click(const QPoint &screen) const
{
    if (!display)
        return false;
    Display *d = dpy(display);
    // -1 means the screen the pointer is on. The motion comes first because button events land
    // where the pointer is.
    const bool ok = XTestFakeMotionEvent(d, -1, screen.x(), screen.y(), CurrentTime)
        && XTestFakeButtonEvent(d, 1, True, CurrentTime) && XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // Sends the buffered requests and waits until the server has handled them; the clicked program
    // may react later, so callers have to poll for the effect.
    XSync(d, False);
    return ok;
}
