#pragma once
// Profiles that follow the application in front. Each change of the active
// window is noted; once the window has stayed in front for a moment
// (debounceMs: a quick Alt+Tab through several windows decides once, for the
// last one), the profile bound to its application becomes current, or, when
// none is bound, the profile the user chose himself.
//
// The switch goes through the scene, exactly as picking the profile on its
// page and closing the page would, so the whole profile reaches the mouse
// once and the scene shows it. It is never made while writes to the mouse
// are on their way or while the scene refuses (a dialog or the profile page
// open, the busy lock): the decided profile is asked for again every retryMs
// until the scene takes it, a newer decision replaces it, or the user picks a
// profile himself (which cancels it).
//
// The user's own choice: every profile change that is not one of ours (the
// profile page, the command line) once the scene has started; kept in the
// binding file, so it outlives an automatic profile at quitting.

#include "ActiveWindowWatcher.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class ProfileFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 250;
    static constexpr int retryMs = 300;
    static constexpr int recentCount = 8;

    // What the follower needs of the scene and the link.
    struct Scene {
        // Makes stored profile n current as the profile page would; false when refused.
        std::function<bool(int)> switchTo;
        // Writes to the mouse are still on their way.
        std::function<bool()> writing;
        // The current profile number.
        std::function<int()> current;
    };

    // watcher null: the session does not tell which window is in front.
    ProfileFollower(std::unique_ptr<ActiveWindowWatcher> watcher, Scene scene, QObject *parent = nullptr);
    ~ProfileFollower() override;

    // Whether the application in front is known here (the watcher started).
    bool available() const { return m_available; }
    // The last few distinct applications that were in front, newest first,
    // this program excluded.
    QStringList recentApps() const { return m_recent; }

    // The scene has powered on: from now on a profile change that is not ours
    // is the user's choice, and the application in front decides at once.
    void sceneStarted();
    // A profile became current, whoever asked for it.
    void profileMadeCurrent(int profile);
    // Following was switched on (the application in front decides) or off
    // (the user's own profile comes back).
    void autoSwitchChanged();

signals:
    // An automatic switch was made.
    void switched(int profile);

private:
    void activated(const AppIdentity &app);
    void decide();
    void attempt();

    std::unique_ptr<ActiveWindowWatcher> m_watcher;
    Scene m_scene;
    bool m_available = false;
    bool m_started = false;
    bool m_switching = false;
    AppIdentity m_front;
    QStringList m_recent;
    int m_target = -1;
    QTimer m_debounce;
    QTimer m_retry;
};
