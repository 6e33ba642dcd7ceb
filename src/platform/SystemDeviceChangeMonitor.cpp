// The system monitor for the platform being built.
#include "DeviceChangeMonitor.h"

// Linux is the only platform with a backend so far; elsewhere the updater
// runs without device notifications.
#ifdef __linux__
#include "UdevDeviceChangeMonitor.h"
#endif

DeviceChangeMonitor *DeviceChangeMonitor::createSystemMonitor(QObject *parent)
{
// Same reason as the include above: only Linux has a backend.
#ifdef __linux__
    return new UdevDeviceChangeMonitor(parent);
#else
    Q_UNUSED(parent);
    return nullptr;
#endif
}
