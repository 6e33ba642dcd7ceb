#pragma once
// The real main window and scene on the in-process virtual mouse (model 0),
// in a fresh working folder holding the shipped "modules/" tree. A test writes
// the files the window should start from, then calls start(). Link
// qx4_testsupport_window, and qx4_scene for the scene the window shows.

#include "BridgeFixture.h"

#include <QString>

#include <memory>

class QQuickItem;
class Widget;

namespace support {

struct WindowFixture {
    WindowFixture();
    ~WindowFixture();

    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // Plugs the mouse in, opens the window and lets it look for the mouse.
    void start();

    Hid_Thread &link() const;
    QQuickItem *root() const;

    // Power-on done: the scene shows its main screen and lets go of its lock.
    bool settled(int timeoutMs = 10000) const;

    // Searched through the visual tree: delegates of repeaters and views
    // hang there, not always below their QObject parents.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const;

    Workspace workspace;
    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    std::unique_ptr<Widget> window;
};

}  // namespace support
