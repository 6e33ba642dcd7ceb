#pragma once
// Device changes on a VirtualHidBus: the bus's plug listener stands in for
// the system's notifications. Like them, the signals arrive later through the
// event loop, not from inside the plug or unplug call.

#include "DeviceChangeMonitor.h"

#include <set>
#include <string>

class VirtualHidBus;

class VirtualBusDeviceChangeMonitor final : public DeviceChangeMonitor {
    Q_OBJECT
public:
    explicit VirtualBusDeviceChangeMonitor(VirtualHidBus &bus, QObject *parent = nullptr);
    ~VirtualBusDeviceChangeMonitor() override;

    bool start() override;

private:
    void busChanged();
    std::set<std::string> interfacePaths() const;

    VirtualHidBus &bus;
    std::set<std::string> known;
    bool started = false;
};
