#pragma once
// Device changes from the kernel's uevents for the hidraw subsystem, read
// through libudev. Listens to the kernel source directly, so it works on
// machines where no udev daemon runs.

#include "DeviceChangeMonitor.h"

struct udev;
struct udev_monitor;
class QSocketNotifier;

class UdevDeviceChangeMonitor final : public DeviceChangeMonitor {
    Q_OBJECT
public:
    explicit UdevDeviceChangeMonitor(QObject *parent = nullptr);
    ~UdevDeviceChangeMonitor() override;

    bool start() override;

private:
    void receive();
    void release();

    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
};
