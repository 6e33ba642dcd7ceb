#pragma once
#include <QEvent>

// A custom event carrying one code. 2177 tells the main window that the scene
// has been initialised and may run.
class UserEvent : public QEvent {
public:
    static constexpr int sceneInitialised = 2177;

    explicit UserEvent(int code) : QEvent(QEvent::User), code(code) {}

    int code;
};
