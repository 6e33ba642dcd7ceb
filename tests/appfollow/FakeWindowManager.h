#pragma once
// What a window manager does for the active window, on a private X display:
// top-level windows of "applications" with their WM_CLASS and, if asked, the
// _NET_WM_PID of a process, and the root window's _NET_ACTIVE_WINDOW set to
// the window that comes to the front.

#include <QByteArray>
#include <QString>

class FakeWindowManager {
public:
    FakeWindowManager() = default;
    ~FakeWindowManager();
    FakeWindowManager(const FakeWindowManager &) = delete;
    FakeWindowManager &operator=(const FakeWindowManager &) = delete;

    bool open(const QByteArray &displayName);

    // A window of the class (instance, windowClass); pid 0: no _NET_WM_PID.
    unsigned long createWindow(const QString &instance, const QString &windowClass, qint64 pid = 0);
    // A window whose WM_CLASS holds exactly these bytes.
    unsigned long createWindowWithClassBytes(const QByteArray &wmClass);
    // Sets WM_CLIENT_MACHINE, the host the window's program runs on, to these bytes.
    void setClientMachine(unsigned long window, const QByteArray &host);
    void destroyWindow(unsigned long window);
    // Sets _NET_ACTIVE_WINDOW on the root window (0: no window in front).
    void activate(unsigned long window);

private:
    void *display = nullptr;  // Xlib's Display, kept out of the header
};
