#pragma once
// What the configurator does for each request of the control channel. Reads
// come from the bridge; every change goes through a named function of the
// scene's root, which does what the user's hand on the page does, so the
// panels, the profile files and the mouse agree afterwards.

#include "ControlProtocol.h"

#include <optional>

class myQQuickView;

namespace control {

class ControlCommands {
public:
    explicit ControlCommands(myQQuickView *view) : view(view) {}

    struct Outcome {
        // Nothing: the scene is starting or busy, ask again a little later.
        std::optional<Answer> answer;
        // Something was sent to the mouse: answer once it has it.
        bool changed = false;
    };
    Outcome run(const Request &request);

    // Whether writes asked of the mouse are still on their way.
    bool transfersPending() const;

private:
    Outcome status();
    Outcome profileList();
    Outcome switchProfile(const QString &word);
    Outcome setDpi(const QString &stage, const QString &value);
    Outcome setRate(const QString &hz);
    Outcome exportProfile(const QString &path);
    Outcome importProfile(const QString &path);
    Outcome bind(const QString &app, const QString &profile);
    Outcome unbind(const QString &app);
    Outcome bindings();

    bool mouseConnected() const;
    // "starting", "busy", "dialog" or empty (the scene's outsideChangeRefusal).
    QString sceneRefusal() const;
    // The answer that stops a change before it starts: no mouse, a dialog
    // open; an empty outcome while the scene is busy; nothing when it may go on.
    std::optional<Outcome> blockedChange() const;
    bool callRoot(const char *function, const QVariant &a = {}, const QVariant &b = {}) const;
    QJsonObject profileObject(int number) const;
    int currentProfileNumber() const;

    myQQuickView *view;
};

}  // namespace control
