// Device-change notifications: the virtual bus's, which the updater tests
// drive, and the system's own backend.
#include "DeviceChangeMonitor.h"
#include "VirtualBusDeviceChangeMonitor.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestDeviceChange : public QObject {
    Q_OBJECT
private slots:
    void virtualBusChangesArriveLater();
    void devicesPresentAtStartAreNotNews();
    void systemMonitorStarts();
};

void TestDeviceChange::virtualBusChangesArriveLater()
{
    VirtualHidBus bus;
    VirtualBusDeviceChangeMonitor monitor(bus);
    QSignalSpy arrived(&monitor, &DeviceChangeMonitor::deviceArrived);
    QSignalSpy removed(&monitor, &DeviceChangeMonitor::deviceRemoved);
    QVERIFY(monitor.start());

    auto mouse = std::make_shared<VirtualMouse>(0);  // two interfaces, one device
    bus.plug(mouse);
    QCOMPARE(arrived.count(), 0);  // not from inside the plug call
    QTRY_COMPARE(arrived.count(), 1);
    QCOMPARE(removed.count(), 0);

    bus.unplug(mouse);
    QCOMPARE(removed.count(), 0);
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(arrived.count(), 1);
}

void TestDeviceChange::devicesPresentAtStartAreNotNews()
{
    VirtualHidBus bus;
    auto first = std::make_shared<VirtualMouse>(0);
    bus.plug(first);
    VirtualBusDeviceChangeMonitor monitor(bus);
    QSignalSpy arrived(&monitor, &DeviceChangeMonitor::deviceArrived);
    QSignalSpy removed(&monitor, &DeviceChangeMonitor::deviceRemoved);
    QVERIFY(monitor.start());
    bus.plug(std::make_shared<VirtualMouse>(1));
    QTRY_COMPARE(arrived.count(), 1);
    bus.unplug(first);
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(arrived.count(), 1);
}

// The kernel's uevent socket opens without a udev daemon; no device events
// can be provoked here, so this only guards the set-up.
void TestDeviceChange::systemMonitorStarts()
{
    std::unique_ptr<DeviceChangeMonitor> monitor(DeviceChangeMonitor::createSystemMonitor());
    QVERIFY(monitor);
    QVERIFY(monitor->start());
    QVERIFY(monitor->start());  // a second start keeps the first
}

QTEST_GUILESS_MAIN(TestDeviceChange)
#include "tst_devicechange.moc"
