#pragma once
// Watches a private X display for a program's main window: when it is mapped
// and unmapped, what a few rows of its pixels hold, and clicks on it. Times
// are on the monotonic clock in milliseconds (clockMs), the clock the
// programs' start-up marks use.

#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// Xlib stays out of this header: its macros clash with Qt names.
struct _XDisplay;

qint64 clockMs();

class WindowWatch {
public:
    using Rows = std::vector<quint32>;

    ~WindowWatch();
    bool open(const QString &display);
    // Owns the display's notification-area selection, so that programs find a
    // tray to hide to (the icons themselves are never embedded).
    bool hostTray();

    // The first top-level window of at least minSize mapped before
    // deadline (clock ms); 0 when none. mappedAt: when the notice came.
    unsigned long waitForMap(QSize minSize, qint64 deadline, qint64 *mappedAt);
    // True once window is unmapped, false at deadline.
    bool waitForUnmap(unsigned long window, qint64 deadline);

    // Evenly spaced rows across window, one pixel value each; empty when the
    // window cannot be read (not viewable, gone).
    Rows sample(unsigned long window, int rows = 16);
    static bool uniform(const Rows &rows);

    // A left click at point, in window coordinates.
    void click(unsigned long window, QPoint point);

private:
    void drainUntil(qint64 deadline, const std::function<bool(const void *event)> &done);

    _XDisplay *display = nullptr;
};
