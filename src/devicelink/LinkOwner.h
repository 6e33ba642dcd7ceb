#pragma once
// What the link object needs from the window that owns it. The main window
// implements it; tests implement it to watch the connection check.

#include <QString>

class LinkOwner {
public:
    virtual ~LinkOwner() = default;

    // The stored secrecy code of device index ("common/sCode" + index).
    virtual QString storedSecrecyCode(int index) = 0;
    // Runs the scene's "initUI" and then, posted, its "run".
    virtual void startScene() = 0;
    virtual void setViewEnabled(bool enabled) = 0;
    virtual void hideWindow() = 0;
    // Every notification-area balloon goes through here: title "Info",
    // information icon, 10 s.
    virtual void showBalloon(const QString &text) = 0;
    // The mouse passed the connection check (after the scene was started and
    // the view enabled): the owner tells the user, in the user's language.
    virtual void connected() = 0;
    // The mouse reported a switch to DPI stage (raw stage byte of its event report).
    virtual void dpiStageSwitched(int stage) = 0;
    // The watch lost the event interface (on the GUI thread, after the view was
    // disabled). A mouse that merely stopped answering is still listed then,
    // and no device change will come for it.
    virtual void deviceLost() {}
};
