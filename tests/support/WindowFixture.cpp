#include "support/WindowFixture.h"

#include "app/Widget.h"

#include <QQuickItem>
#include <QTest>

namespace support {

WindowFixture::WindowFixture() : mouse(std::make_shared<VirtualMouse>(0)) {}

// The window goes before the mouse and the bus it talks to, and all of them
// before the working folder it writes its settings into.
WindowFixture::~WindowFixture() = default;

void WindowFixture::start()
{
    bus.plug(mouse);
    window = std::make_unique<Widget>(nullptr, &bus);
    window->showNormal();
    window->checkDevice();
}

Hid_Thread &WindowFixture::link() const
{
    return *window->view()->hidLink;
}

QQuickItem *WindowFixture::root() const
{
    return window->view()->rootObject();
}

bool WindowFixture::settled(int timeoutMs) const
{
    return QTest::qWaitFor([this] {
        QQuickItem *screen = item(QStringLiteral("mainScreen"));
        return screen && screen->isVisible() && window->view()->isEnabled() && link().pendingTransfers() == 0;
    }, timeoutMs);
}

QQuickItem *WindowFixture::item(const QString &name, QQuickItem *under) const
{
    QQuickItem *top = under ? under : root();
    if (!top)
        return nullptr;
    for (QQuickItem *child : top->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = item(name, child))
            return found;
    }
    return nullptr;
}

}  // namespace support
