#pragma once
// Tells which application is in front: the window system's active window and
// the application it belongs to, each time the active window changes. One
// implementation per window system, each in its own file.

#include "AppIdentity.h"

#include <QObject>

#include <memory>

class ActiveWindowWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ActiveWindowWatcher() override = default;

    // Begins watching and reports the window in front now; false when the
    // window system does not tell (no display, connection refused).
    virtual bool start() = 0;

    // The watcher for this session, not yet started; null where the window
    // system does not tell ordinary programs which window is in front (a
    // Wayland session) or the build has no backend for it.
    static std::unique_ptr<ActiveWindowWatcher> createForSession(bool waylandSession);

signals:
    // The active window changed; app is empty for "no window" (the desktop).
    void activated(const AppIdentity &app);
};
