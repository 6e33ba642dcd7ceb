#pragma once
// Tells when a HID device interface appears or disappears on the machine.
// Signals are delivered from the event loop of the thread that owns the
// monitor, never from inside the call that changed the device set.

#include <QObject>

class DeviceChangeMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceChangeMonitor() override = default;

    // Begins watching; false when the system offers no notifications.
    virtual bool start() = 0;

    // The system's own monitor (null where there is none).
    static DeviceChangeMonitor *createSystemMonitor(QObject *parent = nullptr);

signals:
    void deviceArrived();
    void deviceRemoved();
};
