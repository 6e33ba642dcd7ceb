// The virtual mouse across a process boundary: through the remote backend the
// device link must see exactly what it sees on the in-process bus, plug
// notices must reach the monitor, and a missing, silent or dying daemon must
// make calls fail instead of hanging.
//
// The program also runs the protocol and control-command tests (the other
// tst_remote*.cpp files).

#include "support/LinkFixture.h"

#include "MouseStateDump.h"
#include "RemoteDeviceChangeMonitor.h"
#include "RemoteHidBackend.h"
#include "VirtualMouseServerThread.h"

#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <future>
#include <memory>

// The other test classes stay private to their own files; main needs no more than a QObject to run
// them.
QObject *newRemoteProtocolTest();
QObject *newRemoteControlTest();

// Runs a command exchange on a link and the mouse behind it; returns what the
// link got back, as text.
using Exchange = std::function<QString(Hid_Thread &, VirtualMouse &)>;
// QTest stores column values in QVariant, so the function type has to be known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(Exchange)

using support::countingBlock;
using support::hex;
using support::matchDeviceTable;

namespace {

// The reports that crossed a bus, without their times.
QStringList reports(const VirtualHidBus &bus)
{
    // The order has to follow the values of ReportKind, since the kind is used directly as the
    // index.
    static const char *kinds[] = {"set-feature", "get-feature", "output", "input"};
    QStringList out;
    // A failed report gets a "!" after its kind, so a refused report and a delivered one with the
    // same bytes compare as different.
    for (const ReportLogEntry &e : bus.log())
        out << QStringLiteral("%1%2 %3").arg(kinds[int(e.kind)], e.failed ? "!" : "", hex(e.bytes.data(), e.bytes.size()));
    return out;
}

// One mouse on a bus, served at a socket in a folder of its own.
struct Daemon {
    // Member order matters: members are destroyed from the last to the first, so the server goes
    // before the bus it refers to, and the folder with the socket goes last.
    QTemporaryDir dir;
    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse = std::make_shared<VirtualMouse>(0);
    VirtualMouseServerThread server{bus};

    Daemon() { bus.plug(mouse); }
    // The path is the same for each start, so a daemon started again after a stop is found at the
    // same socket.
    QString path() const { return dir.filePath(QStringLiteral("vm")); }
    bool start() { return server.start(path()); }
};

}  // namespace

// Each case starts its own daemon, or does without one, and talks to it through RemoteHidBackend
// or RemoteDeviceChangeMonitor. Mouse and bus live in this process, so a test can act on them
// directly and check both ends.
class RemoteBackendTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each data row. The cipher flag and code are
    // shared by all links here, so values left by one row would carry over into the next.
    void init()
    {
        isEncode = false;
        std::fill(std::begin(SecrecyCode), std::end(SecrecyCode), uint8_t(0));
    }

    // ---- the same exchange, in process and through the daemon ----

    void exchangeMatchesTheInProcessBus_data()
    {
        QTest::addColumn<Exchange>("exchange");
        // The fixed text is needed besides the comparison of the two runs, which would also pass
        // if both were wrong in the same way.
        QTest::addColumn<QString>("expected");

        QTest::newRow("profile write, read back")
            << Exchange([](Hid_Thread &link, VirtualMouse &) {
                   MouseBlock written = countingBlock(0x20);
                   link.hidXw4_0CH_setProfile(written.data(), 1);
                   // The buffer starts zeroed, so a read that delivers nothing cannot pass for the
                   // written block.
                   MouseBlock read{};
                   link.hidXw4_8CH_readProfile(read.data(), 1);
                   return hex(read.data(), read.size());
               })
            << hex(countingBlock(0x20).data(), 128);
        QTest::newRow("report rate query") << Exchange([](Hid_Thread &link, VirtualMouse &mouse) {
            mouse.setReportRate(4);
            uchar rate = 0;
            link.hid_81H_GetReportRate(rate);
            return QString::number(rate);
        }) << "4";
        QTest::newRow("challenge echo") << Exchange([](Hid_Thread &link, VirtualMouse &) {
            uchar c[4] = {0x12, 0x34, 0x56, 0x78};
            link.hid_00H_GetSecrecyCode(c[0], c[1], c[2], c[3]);
            return hex(c, 4);
        }) << "12 34 56 78";
        QTest::newRow("event report, then a time-out") << Exchange([](Hid_Thread &link, VirtualMouse &mouse) {
            // The press comes before the interface is opened, and its report must still be
            // delivered by the first read.
            mouse.pressDpiButton(5);
            HidHandle *event = link.openEventInterface(link.curDeviceIndex);
            if (!event)
                return QStringLiteral("no event interface");
            uint8_t first[4] = {};
            uint8_t second[4] = {};
            const int n1 = link.backend().readTimeout(event, first, 4, Hid_Thread::eventReadTimeoutMs);
            // No second report is waiting, so this read runs out after 50 ms and returns 0. The
            // expected "4: 06 07 00 05; 0" is thus four bytes with the pressed value 5 last, then
            // the time-out.
            const int n2 = link.backend().readTimeout(event, second, 4, 50);
            link.closeEventInterface();
            return QStringLiteral("%1: %2; %3").arg(n1).arg(hex(first, 4)).arg(n2);
        }) << "4: 06 07 00 05; 0";
    }

    void exchangeMatchesTheInProcessBus()
    {
        QFETCH(Exchange, exchange);
        QFETCH(QString, expected);

        VirtualHidBus localBus;
        auto localMouse = std::make_shared<VirtualMouse>(0);
        localBus.plug(localMouse);
        Hid_Thread localLink(&localBus);
        matchDeviceTable(localLink);
        const QString local = exchange(localLink, *localMouse);

        Daemon daemon;
        QVERIFY(daemon.start());
        RemoteHidBackend remote(daemon.path());
        Hid_Thread remoteLink(&remote);
        matchDeviceTable(remoteLink);
        // The daemon passes on the bus's own path, so both tables name the same one. value(0)
        // yields an empty entry instead of asserting if the list is empty.
        QCOMPARE(remoteLink.deviceList.value(0).commandPath, localLink.deviceList.value(0).commandPath);
        const QString viaDaemon = exchange(remoteLink, *daemon.mouse);

        QCOMPARE(viaDaemon, expected);
        QCOMPARE(viaDaemon, local);
        // Equal results are not enough: the raw reports and the final mouse state must agree as
        // well, which exposes extra, lost or reordered transfers.
        QCOMPARE(reports(daemon.bus), reports(localBus));
        QCOMPARE(QString::fromStdString(daemon.mouse->dumpState()), QString::fromStdString(localMouse->dumpState()));
        // Every handle the link closed was closed in the daemon too.
        QCOMPARE(daemon.bus.openHandles(), 0);
    }

    void commandsRunWhileAReadWaits()
    {
        Daemon daemon;
        QVERIFY(daemon.start());
        RemoteHidBackend remote(daemon.path());
        Hid_Thread link(&remote);
        matchDeviceTable(link);
        HidHandle *event = remote.openPath(link.deviceList.value(0).eventPath.toStdString());
        QVERIFY(event);

        // The watch task's read, long enough to outlast any command.
        auto pending = std::async(std::launch::async, [&] {
            uint8_t report[4] = {};
            const int n = remote.readTimeout(event, report, 4, 10000);
            return QStringLiteral("%1: %2").arg(n).arg(hex(report, 4));
        });
        daemon.mouse->setReportRate(2);
        uchar rate = 0;
        link.hid_81H_GetReportRate(rate);
        QCOMPARE(rate, uchar(2));
        // A wait of zero only polls: the read is still pending although the rate query has
        // completed on the same backend.
        QCOMPARE(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

        // The press releases the waiting read, and its value 7 comes back as the last byte. The
        // handle is closed only after get() has returned.
        daemon.mouse->pressDpiButton(7);
        QCOMPARE(pending.get(), QStringLiteral("4: 06 07 00 07"));
        remote.close(event);
    }

    // ---- plug notices ----

    void plugNoticesReachTheMonitor_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unplug") << QStringList{"unplug"} << QStringList{"removed"};
        QTest::newRow("unplug, plug") << QStringList{"unplug", "plug"} << QStringList{"removed", "arrived"};
        // Plugging in a device that is already on the bus is no change and gives no notice.
        QTest::newRow("plug while plugged in") << QStringList{"plug"} << QStringList{};
        QTest::newRow("second mouse in and out")
            << QStringList{"plug second", "unplug second"} << QStringList{"arrived", "removed"};
    }

    void plugNoticesReachTheMonitor()
    {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, expected);

        Daemon daemon;
        QVERIFY(daemon.start());
        RemoteDeviceChangeMonitor monitor(daemon.path());
        QStringList seen;
        // With this as the context object the lambda runs in the test's thread whichever thread
        // emits, so seen needs no lock.
        connect(&monitor, &DeviceChangeMonitor::deviceArrived, this, [&] { seen << "arrived"; });
        connect(&monitor, &DeviceChangeMonitor::deviceRemoved, this, [&] { seen << "removed"; });
        QVERIFY(monitor.start());
        // The actions must wait for the subscription. The mouse that was already plugged in gives
        // no "arrived" when the daemon is up at start(), so the expected lists do not contain one.
        QTRY_VERIFY(monitor.isSubscribed());

        auto second = std::make_shared<VirtualMouse>(1);
        for (const QString &action : actions) {
            if (action == "unplug")
                daemon.bus.unplug(daemon.mouse);
            else if (action == "plug")
                daemon.bus.plug(daemon.mouse);
            else if (action == "plug second")
                daemon.bus.plug(second);
            else if (action == "unplug second")
                daemon.bus.unplug(second);
        }
        // A last device in and out: once its notices are in, all earlier ones are.
        auto marker = std::make_shared<VirtualMouse>(1);
        daemon.bus.plug(marker);
        daemon.bus.unplug(marker);
        // The whole list is compared, so a surplus or misplaced notice fails too. For "unplug" it
        // must become removed, arrived, removed, the last two from the marker.
        QTRY_COMPARE(seen, (expected + QStringList{"arrived", "removed"}));
    }

    void monitorFollowsTheDaemon()
    {
        Daemon daemon;
        RemoteDeviceChangeMonitor monitor(daemon.path());
        QStringList seen;
        connect(&monitor, &DeviceChangeMonitor::deviceArrived, this, [&] { seen << "arrived"; });
        connect(&monitor, &DeviceChangeMonitor::deviceRemoved, this, [&] { seen << "removed"; });

        // A failed start leaves the monitor trying: it subscribes below without a second call once
        // the daemon runs.
        QVERIFY(!monitor.start());  // no daemon yet
        QVERIFY(daemon.start());
        QTRY_VERIFY_WITH_TIMEOUT(monitor.isSubscribed(), 5000);
        // Unlike a start with the daemon already up, a daemon that appears later is reported as an
        // arrival.
        QCOMPARE(seen, QStringList{"arrived"});

        daemon.server.stop();
        // Losing the daemon counts as removal, although the mouse is still plugged into the bus.
        QTRY_COMPARE(seen, (QStringList{"arrived", "removed"}));
        QVERIFY(!monitor.isSubscribed());

        QVERIFY(daemon.start());
        QTRY_COMPARE_WITH_TIMEOUT(seen, (QStringList{"arrived", "removed", "arrived"}), 5000);
        // A real unplug after the reconnect shows that notices flow over the new connection, not
        // just that it was made.
        daemon.bus.unplug(daemon.mouse);
        QTRY_COMPARE(seen, (QStringList{"arrived", "removed", "arrived", "removed"}));
    }

    // ---- no daemon, a silent one, a dying one ----

    void withoutDaemonEveryCallFails()
    {
        QTemporaryDir dir;
        RemoteHidBackend remote(dir.filePath(QStringLiteral("nobody")));
        QVERIFY(remote.enumerate(0, 0).empty());
        QVERIFY(!remote.openPath("virtual:1:0"));
        // With no handle open, the null argument asks for the backend's own last error. Only the
        // start is compared, since the socket's address follows.
        QVERIFY2(remote.lastError(nullptr).starts_with("cannot reach the virtual mouse at "), remote.lastError(nullptr).c_str());

        Hid_Thread link(&remote);
        matchDeviceTable(link);
        QVERIFY(link.deviceList.value(0).commandPath.isEmpty());
        // The flag is set first so that the failing check has to clear it.
        deviceReady = true;
        link.chkDeviceIsEnCode();
        QVERIFY(!deviceReady);
    }

    void silentDaemonMakesCallsFail()
    {
        // Listens, but nobody ever accepts or answers: this thread blocks in
        // the calls and runs no event loop meanwhile.
        QTemporaryDir dir;
        QLocalServer silent;
        QVERIFY(silent.listen(dir.filePath(QStringLiteral("silent"))));
        // The short limit of 200 ms applies to the waiting calls, so the test ends quickly. The
        // error text differs from that of a socket nobody listens on.
        RemoteHidBackend remote(silent.fullServerName(), 200);
        QVERIFY(remote.enumerate(0, 0).empty());
        QVERIFY(!remote.openPath("virtual:1:0"));
        QCOMPARE(remote.lastError(nullptr), std::string("the virtual mouse stopped answering"));
    }

    void daemonDyingDuringARead()
    {
        Daemon daemon;
        QVERIFY(daemon.start());
        RemoteHidBackend remote(daemon.path());
        const std::vector<HidInterfaceInfo> interfaces = remote.enumerate(0x1209, 0x0001);
        // Index 1 is used below for the event reads and index 0 for the feature report.
        QCOMPARE(interfaces.size(), size_t(2));
        HidHandle *event = remote.openPath(interfaces[1].path);
        QVERIFY(event);

        auto pending = std::async(std::launch::async, [&] {
            uint8_t report[4] = {};
            return remote.readTimeout(event, report, 4, 10000);
        });
        daemon.server.stop();
        QCOMPARE(pending.get(), -1);  // failed, not timed out (0)

        // The handle belonged to the daemon that died; a new daemon on the
        // same socket does not take it.
        QVERIFY(daemon.start());
        uint8_t report[9] = {};
        // The daemon is back and the mouse plugged in, yet the old handle stays dead. Its error
        // text is kept for that handle.
        QCOMPARE(remote.sendFeatureReport(event, report, sizeof report), -1);
        QCOMPARE(remote.lastError(event), std::string("the virtual mouse went away"));
        // The same backend object recovers by opening the path again; it need not be rebuilt.
        HidHandle *fresh = remote.openPath(interfaces[0].path);
        QVERIFY(fresh);
        QCOMPARE(remote.sendFeatureReport(fresh, report, sizeof report), 9);
        remote.close(fresh);
        // A dead handle still has to be closed by its owner, and doing so must leave the new
        // daemon's handle count at zero.
        remote.close(event);
        QCOMPARE(daemon.bus.openHandles(), 0);
    }
};

int main(int argc, char *argv[])
{
    // One application object serves all three test classes and must exist before them, as sockets,
    // timers and queued signals depend on it.
    QCoreApplication app(argc, argv);
    int failures = 0;
    // The unary plus turns the lambda into a plain function pointer, so that the three list
    // elements share one type.
    for (auto make : {newRemoteProtocolTest, +[]() -> QObject * { return new RemoteBackendTest; }, newRemoteControlTest}) {
        std::unique_ptr<QObject> test(make());
        // qExec returns the number of failed tests, so the sum makes the exit code non-zero if a
        // class fails, and the later classes still run.
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}

#include "tst_remote.moc"
