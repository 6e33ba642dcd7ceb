/*
 * Turns kernel uevents for hidraw devices into the two signals. start() builds a chain of libudev
 * context, monitor and socket notifier; the event loop then calls receive() when the monitor's
 * descriptor has data. release() takes the chain down after a failed start and on destruction.
 */
#include "UdevDeviceChangeMonitor.h"

#include <QDebug>
#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

UdevDeviceChangeMonitor::UdevDeviceChangeMonitor(QObject *parent) : DeviceChangeMonitor(parent) {}

UdevDeviceChangeMonitor::~UdevDeviceChangeMonitor() { release(); }

// The notifier goes first, because the descriptor it watches belongs to the monitor. Nulling the
// pointers makes a repeated call harmless and lets start() try again.
void UdevDeviceChangeMonitor::release()
{
    delete notifier;
    notifier = nullptr;
    if (monitor)
        udev_monitor_unref(monitor);
    monitor = nullptr;
    if (context)
        udev_unref(context);
    context = nullptr;
}

bool UdevDeviceChangeMonitor::start()
{
    if (monitor)
        return true;
    context = udev_new();
    if (!context)
        return false;
    // "kernel": uevents straight from the kernel, not re-sent by a udev daemon.
    monitor = udev_monitor_new_from_netlink(context, "kernel");
    if (!monitor) {
        release();
        return false;
    }
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        release();
        return false;
    }
    const int fd = udev_monitor_get_fd(monitor);
    if (fd < 0) {
        release();
        return false;
    }
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UdevDeviceChangeMonitor::receive);
    return true;
}

void UdevDeviceChangeMonitor::receive()
{
    udev_device *device = udev_monitor_receive_device(monitor);
    if (!device)
        return;  // nothing that passed the filter, or a message not from the kernel
    const char *action = udev_device_get_action(device);
    // The action string belongs to the device, so both comparisons come before the unref. Other
    // actions, such as "change", emit nothing.
    const bool arrived = action && std::strcmp(action, "add") == 0;
    const bool removed = action && std::strcmp(action, "remove") == 0;
    udev_device_unref(device);
    if (arrived)
        emit deviceArrived();
    else if (removed)
        emit deviceRemoved();
}
