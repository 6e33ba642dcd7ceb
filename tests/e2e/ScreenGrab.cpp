// Helper of the end-to-end test, run on the test's X display: saves the whole
// screen as Qt grabs it to the PNG file named by its argument, then prints
// one line "window X Y WIDTH HEIGHT" per viewable top-level window of at least
// 100 x 100 pixels (Qt tells nothing about other programs' windows).
//
// Exit codes: 0 done, 1 grab or save failed, 2 wrong arguments.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

void printWindows();

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    printWindows();
    return 0;
}

// Xlib's macros clash with Qt's names: it comes last.
#include <X11/Xlib.h>

void printWindows()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width >= 100
                && a.height >= 100)
                std::printf("window %d %d %d %d\n", a.x, a.y, a.width, a.height);
        }
        XFree(children);
    }
    XCloseDisplay(display);
}
