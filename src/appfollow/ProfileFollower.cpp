#include "ProfileFollower.h"

#include "AppBindings.h"

#include <QCoreApplication>

ProfileFollower::ProfileFollower(std::unique_ptr<ActiveWindowWatcher> watcher, Scene scene, QObject *parent)
    : QObject(parent), m_watcher(std::move(watcher)), m_scene(std::move(scene))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &ProfileFollower::decide);
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, &ProfileFollower::attempt);
    if (m_watcher) {
        connect(m_watcher.get(), &ActiveWindowWatcher::activated, this, &ProfileFollower::activated);
        m_available = m_watcher->start();
    }
}

ProfileFollower::~ProfileFollower() = default;

void ProfileFollower::sceneStarted()
{
    if (m_started)
        return;
    m_started = true;
    // The first start that follows applications: the profile the scene
    // restored is the user's own, no automatic switch has been made yet.
    if (appbindings::userProfile(-1) < 0)
        appbindings::setUserProfile(m_scene.current());
    m_debounce.start();
}

void ProfileFollower::profileMadeCurrent(int profile)
{
    // Before power-on the scene only restores the profile of the last run,
    // which may have been an automatic one.
    if (m_switching || !m_started)
        return;
    appbindings::setUserProfile(profile);
    // The user has just chosen; what was decided before must not undo it.
    m_target = -1;
    m_retry.stop();
}

void ProfileFollower::autoSwitchChanged()
{
    if (appbindings::autoSwitch()) {
        m_debounce.start();
        return;
    }
    m_debounce.stop();
    m_target = appbindings::userProfile(m_scene.current());
    attempt();
}

void ProfileFollower::activated(const AppIdentity &app)
{
    // Our own windows (the window, its menus and dialogs) are no application to follow.
    if (app.isEmpty() || app.pid == QCoreApplication::applicationPid())
        return;
    m_front = app;
    m_recent.removeIf([&app](const QString &name) { return name.compare(app.key(), Qt::CaseInsensitive) == 0; });
    m_recent.prepend(app.key());
    while (m_recent.size() > recentCount)
        m_recent.removeLast();
    m_debounce.start();
}

void ProfileFollower::decide()
{
    if (!m_started || !appbindings::autoSwitch())
        return;
    const int bound = m_front.isEmpty() ? -1 : appbindings::profileFor(appbindings::load(), m_front);
    m_target = bound >= 0 ? bound : appbindings::userProfile(m_scene.current());
    attempt();
}

void ProfileFollower::attempt()
{
    if (m_target < 0)
        return;
    if (m_target == m_scene.current()) {
        m_target = -1;
        return;
    }
    // A write on its way is never cut into; the scene's lock may not hold for it.
    if (m_scene.writing()) {
        m_retry.start();
        return;
    }
    m_switching = true;
    const bool done = m_scene.switchTo(m_target);
    m_switching = false;
    if (!done) {
        m_retry.start();
        return;
    }
    const int profile = m_target;
    m_target = -1;
    emit switched(profile);
}
