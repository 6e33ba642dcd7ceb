/*
 * Turns plug changes on the bus into arrival and removal signals by comparing the set of interface
 * paths before and after. The listener only queues a call, and busChanged() does the comparison on
 * the monitor's own thread.
 */
#include "VirtualBusDeviceChangeMonitor.h"

#include "VirtualHidBus.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

VirtualBusDeviceChangeMonitor::VirtualBusDeviceChangeMonitor(VirtualHidBus &bus, QObject *parent)
    : DeviceChangeMonitor(parent), bus(bus)
{
}

VirtualBusDeviceChangeMonitor::~VirtualBusDeviceChangeMonitor()
{
    // A monitor that was never started must not remove a listener set by someone else.
    if (started)
        bus.setPlugListener({});
}

bool VirtualBusDeviceChangeMonitor::start()
{
    // Devices already plugged in form the baseline and raise no arrival.
    known = interfacePaths();
    QPointer<VirtualBusDeviceChangeMonitor> self(this);
    bus.setPlugListener([self] {
        // Runs on the thread that plugged; hand over to the monitor's thread.
        if (self)
            QMetaObject::invokeMethod(self.data(), [self] { if (self) self->busChanged(); }, Qt::QueuedConnection);
    });
    started = true;
    return true;
}

std::set<std::string> VirtualBusDeviceChangeMonitor::interfacePaths() const
{
    std::set<std::string> paths;
    for (const HidInterfaceInfo &info : bus.enumerate(0, 0))
        paths.insert(info.path);
    return paths;
}

void VirtualBusDeviceChangeMonitor::busChanged()
{
    const std::set<std::string> now = interfacePaths();
    // A quick re-plug changes the path, so one comparison can yield both signals, removal first. A
    // further queued call then finds no difference and stays silent.
    const bool removed = std::any_of(known.begin(), known.end(), [&](const std::string &p) { return !now.count(p); });
    const bool arrived = std::any_of(now.begin(), now.end(), [&](const std::string &p) { return !known.count(p); });
    known = now;
    if (removed)
        emit deviceRemoved();
    if (arrived)
        emit deviceArrived();
}
