#include "BootloaderHandOver.h"

#include "VirtualBootloader.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

void joinMouseAndBootloader(VirtualHidBus &bus, const std::shared_ptr<VirtualMouse> &mouse,
                            const std::shared_ptr<VirtualBootloader> &loader, QObject *context, int reenumerationMs)
{
    // With no delay of its own the swap runs through a queued call, which
    // any thread may post; timers only work on the thread of their context.
    connectMouseToBootloader(bus, mouse, loader, context, 0);
    auto swap = std::move(mouse->onBootloaderEntry);
    const std::weak_ptr<VirtualMouse> weakMouse = mouse;
    const QPointer<QObject> guard(context);
    VirtualHidBus *busPtr = &bus;

    mouse->onBootloaderEntry = [=](VirtualMouse &) {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [=] {
                QTimer::singleShot(reenumerationMs, guard.data(), [=] {
                    const auto m = weakMouse.lock();
                    if (m && busPtr->isPlugged(m.get()))
                        swap(*m);
                });
            },
            Qt::QueuedConnection);
    };
}
