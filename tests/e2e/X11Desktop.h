#pragma once
// The end-to-end test's eyes and hand on its private X display: the
// top-level windows with their titles and places, what a window shows, and
// clicks of the left button through the XTest extension, as a user's would.
// No window manager runs there, so top-level windows are children of the root.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class X11Desktop {
public:
    struct Window {
        unsigned long id = 0;
        QRect geometry;  // on the screen
        QString title;
    };

    X11Desktop() = default;
    ~X11Desktop();
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    // Connects to the display (":N"); false when it cannot, or when the
    // server lacks XTest.
    bool open(const QString &displayName);

    // Viewable top-level windows, bottom to top.
    QList<Window> windows() const;
    // The topmost viewable window with that title, or that size; id 0 if none.
    Window windowTitled(const QString &title) const;
    Window windowSized(const QSize &size) const;

    // What the window shows in area (window coordinates), as opaque RGB; a
    // null image when it cannot be read (the window went away).
    QImage grab(const Window &window, const QRect &area) const;
    QImage grab(const Window &window) const { return grab(window, QRect(QPoint(), window.geometry.size())); }

    // Moves the pointer to the screen point and clicks the left button.
    bool click(const QPoint &screen) const;

private:
    void *display = nullptr;  // Xlib's Display, kept out of the header
};
