#pragma once
// The active window of an X11 desktop: the window manager names it in the
// root window's _NET_ACTIVE_WINDOW property, and the server tells us of each
// change of that property (PropertyNotify), on a connection of our own read
// from the Qt event loop. Nothing is polled. The window's WM_CLASS names the
// application; its _NET_WM_PID, where set, leads to the executable through
// /proc/PID/exe, unless WM_CLIENT_MACHINE names another host: the window of a
// program run elsewhere (ssh -X) gives a process number of that host, and the
// same number here is an unrelated process.
//
// xcb rather than Xlib: a request that fails (the window was destroyed before
// we asked about it) comes back as an error reply to that request alone, and
// a lost server only marks the connection; neither touches process-wide state.

#include "ActiveWindowWatcher.h"

#include <QByteArray>

#include <memory>
#include <utility>

class QSocketNotifier;
struct xcb_connection_t;

class X11ActiveWindowWatcher final : public ActiveWindowWatcher {
public:
    // displayName empty: the display of $DISPLAY.
    explicit X11ActiveWindowWatcher(QByteArray displayName = {}, QObject *parent = nullptr);
    ~X11ActiveWindowWatcher() override;

    bool start() override;

    // The two halves of a WM_CLASS property's bytes ("instance\0class\0"):
    // instance and class; a missing half is empty.
    static std::pair<QString, QString> parseWmClass(const QByteArray &bytes);
    // Whether a WM_CLIENT_MACHINE value names the host called localHost: the
    // same name ignoring case, or the same first label where one of the two
    // is a short name ("box" and "box.example.org").
    static bool sameHost(const QByteArray &clientMachine, const QString &localHost);

private:
    void drain();
    void report();
    AppIdentity identityOf(quint32 window);
    QByteArray property(quint32 window, quint32 atom, quint32 type, quint32 longs);
    quint32 atom(const char *name);

    QByteArray m_displayName;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_activeAtom = 0;
    quint32 m_pidAtom = 0;
    // The window last reported; a property rewritten with the same window is no change.
    quint64 m_reported = ~quint64(0);
    std::unique_ptr<QSocketNotifier> m_notifier;
};
