// Finding the mouse: which table entry is used, and which interfaces it takes.

#include "support/LinkFixture.h"

#include <QTest>

using support::LinkFixture;

// Runs matchDevices against a virtual bus and checks the slot list and index that come out of it.
// Slots appear in table order, and the list ends at the first entry whose command and event
// interfaces are both found. With no such entry it covers the whole table and the index stays as
// it was. Commands then go to the slot at curDeviceIndex, so the cases also send one to see which
// mouse, if any, receives it.
class tst_Matching : public QObject {
    Q_OBJECT
private slots:
    void entrySelection_data();
    void entrySelection();
    void oneInterfaceServesBothPairs();
    void noMatchKeepsCurrentIndex();
};

void tst_Matching::entrySelection_data()
{
    QTest::addColumn<bool>("first");          // model 0 attached
    QTest::addColumn<bool>("firstEvent");     // ... showing its event interface
    QTest::addColumn<bool>("second");         // model 1 attached
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("reportLength");

    QTest::newRow("first model") << true << true << false << 1 << 0 << 32;
    QTest::newRow("second model") << false << false << true << 2 << 1 << 64;
    QTest::newRow("both: first wins, second not listed") << true << true << true << 1 << 0 << 32;
    // Model 0 still offers its command interface here, but half a match does not count: its slot
    // stays in the list with both paths empty, and model 1 lands at index 1, which makes the list
    // two long.
    QTest::newRow("first without event interface falls through") << true << false << true << 2 << 1 << 64;
}

void tst_Matching::entrySelection()
{
    QFETCH(bool, first);
    QFETCH(bool, firstEvent);
    QFETCH(bool, second);
    QFETCH(int, slotCount);
    QFETCH(int, current);
    QFETCH(int, reportLength);

    VirtualHidBus bus;
    auto a = std::make_shared<VirtualMouse>(0);
    a->showInterfaces(true, firstEvent);
    auto b = std::make_shared<VirtualMouse>(1);
    if (first)
        bus.plug(a);
    if (second)
        bus.plug(b);
    Hid_Thread link(&bus);
    // A value no row expects, so the comparison below passes only if matching really sets the
    // index.
    link.curDeviceIndex = 7;
    link.matchDevices(readDeviceTable(deviceTableResource).entries);

    QCOMPARE(link.deviceList.size(), slotCount);
    QCOMPARE(link.curDeviceIndex, current);
    const DeviceSlot &slot = link.deviceList[current];
    QCOMPARE(slot.index, current);
    QCOMPARE(slot.reportLength, reportLength);
    QVERIFY(!slot.commandPath.isEmpty());
    QVERIFY(!slot.eventPath.isEmpty());
    QVERIFY(slot.commandPath != slot.eventPath);
    for (int i = 0; i < current; ++i)
        QVERIFY(link.deviceList[i].commandPath.isEmpty() && link.deviceList[i].eventPath.isEmpty());

    // The chosen mouse is the one that gets the traffic.
    link.hid_0EH_SetXYSensitive(5, 6);
    QVERIFY(link.waitForTransfers());
    const auto &chosen = current == 0 ? a : b;
    QCOMPARE(chosen->xySensitivity(), (std::array<uint8_t, 2>{5, 6}));
}

// When both usage pairs of an entry are the same, one interface satisfies both, and the two paths
// are equal rather than one being left empty.
void tst_Matching::oneInterfaceServesBothPairs()
{
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    DeviceEntry entry = readDeviceTable(deviceTableResource).entries[0];
    entry.usagePage2 = entry.usagePage;
    entry.usage2 = entry.usage;
    Hid_Thread link(&bus);
    link.matchDevices({entry});
    QCOMPARE(link.curDeviceIndex, 0);
    QVERIFY(!link.deviceList[0].commandPath.isEmpty());
    QCOMPARE(link.deviceList[0].eventPath, link.deviceList[0].commandPath);
}

void tst_Matching::noMatchKeepsCurrentIndex()
{
    VirtualHidBus bus;
    Hid_Thread link(&bus);
    link.matchDevices(readDeviceTable(deviceTableResource).entries);
    QCOMPARE(link.deviceList.size(), 2);
    // Nothing in this case sets the index, so 1 is the value a new link starts with.
    QCOMPARE(link.curDeviceIndex, 1);
    for (const DeviceSlot &slot : link.deviceList)
        QVERIFY(slot.commandPath.isEmpty() && slot.eventPath.isEmpty());

    // A table of one entry leaves the index outside the list: transfers fail
    // quietly instead of reaching past it.
    link.matchDevices({readDeviceTable(deviceTableResource).entries[0]});
    QCOMPARE(link.deviceList.size(), 1);
    uchar stage = 3;
    link.hid_8BH_GetCurrentDPIStage(stage);
    // The failed stage query overwrites the caller's 3 with 0. The result can be checked without
    // waitForTransfers because the query has finished when it returns.
    QCOMPARE(int(stage), 0);
    QVERIFY(link.commandIdle);
    QVERIFY(bus.log().empty());
}

QTEST_GUILESS_MAIN(tst_Matching)
#include "tst_matching.moc"
