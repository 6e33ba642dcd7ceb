// The daemon's control command ("qx4-virtualmouse ctl") against the mouse
// host it drives: exact answers and exit codes, and what each command does to
// the bus and the mouse.

#include "ControlCommand.h"
#include "RemoteDeviceChangeMonitor.h"
#include "VirtualMouseHost.h"
#include "VirtualMouseServerThread.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

namespace {

// Errors about the shape of a command (unknown command, wrong argument count, unknown fault) are
// expected to end with this text word for word. A value out of range gets its one-line message
// without it.
const QString usage = QStringLiteral("commands: plug | unplug | model 0|1 | dpi STAGE (0-255) | dump | log"
                                     " | fault none|stall|no-payload|short|long|drop|slow [MS]\n");

// What one run of the command left behind. The -1 in exit is none of the codes expected below: 0
// for done, 1 for refused, 2 for a daemon that cannot be reached.
struct Answer {
    int exit = -1;
    QString out;
    QString err;
};

// A host with a model 0 mouse plugged in, its server, and the command.
struct ControlRig {
    QTemporaryDir dir;
    // Must stay declared before server, whose initializer calls host.bus(). Destruction runs the
    // other way round, so the server goes while the host its handler calls still exists.
    VirtualMouseHost host{0, true};
    VirtualMouseServerThread server{host.bus()};

    ControlRig()
    {
        // The handler captures this, so a rig has to stay at the address where it was built.
        server.setControlHandler([this](const std::vector<std::string> &words) { return host.run(words); });
    }
    // The socket lies in the rig's own temporary directory, so test runs side by side do not meet
    // on one name.
    QString path() const { return dir.filePath(QStringLiteral("vm")); }
    // Kept apart from the constructor so that a test can build a rig whose daemon is not
    // listening.
    bool start() { return server.start(path()); }

    // Goes through the socket at path() and not straight to host.run(), so the wire, the server
    // thread and the handler are all under test. String streams catch the two outputs separately.
    Answer ctl(const QStringList &words) const
    {
        std::vector<std::string> w;
        for (const QString &word : words)
            w.push_back(word.toStdString());
        std::ostringstream out, err;
        Answer a;
        a.exit = runControlCommand(path(), w, out, err);
        a.out = QString::fromStdString(out.str());
        a.err = QString::fromStdString(err.str());
        return a;
    }

    // Product ID of the device on the bus, 0 when none is plugged in.
    int product()
    {
        // Zero for vendor and product matches whatever is plugged in. Both interfaces of a mouse
        // carry the same product ID, so the first one will do.
        const auto interfaces = host.bus().enumerate(0, 0);
        return interfaces.empty() ? 0 : interfaces.front().productId;
    }
};

}  // namespace

// Qt Test runs the private slots. One ending in _data only fills the table for the slot of the
// same name, which then runs once per row. Each test builds its own rig, so no command sees what
// an earlier row did to the mouse.
class RemoteControlTest : public QObject {
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("productAfter");
        // A fresh rig has product 1 and stage 1. A refused command must leave both, so those rows
        // end in 1 and 1.
        QTest::addColumn<int>("stageAfter");

        // Plugging in twice is no error: the exit code is 0 and the mouse stays as it was.
        QTest::newRow("plug while plugged in") << QStringList{"plug"} << 0 << "already plugged in\n" << 1 << 1;
        // Product 0 means nothing is on the bus. The stage is still 1 because the host keeps its
        // mouse object while it is unplugged.
        QTest::newRow("unplug") << QStringList{"unplug"} << 0 << "unplugged\n" << 0 << 1;
        // Model 0 has product ID 1 and model 1 has product ID 2.
        QTest::newRow("model 1") << QStringList{"model", "1"} << 0 << "model 1 plugged in\n" << 2 << 1;
        QTest::newRow("model 2") << QStringList{"model", "2"} << 1 << "model must be 0 or 1, not 2\n" << 1 << 1;
        QTest::newRow("dpi 3") << QStringList{"dpi", "3"} << 0 << "DPI button pressed: stage 3\n" << 1 << 3;
        // One more than a byte holds. Cut to eight bits it would become stage 0, which the
        // expected stage 1 would expose.
        QTest::newRow("dpi 256") << QStringList{"dpi", "256"} << 1
                                 << "the DPI stage must be a number from 0 to 255, not 256\n" << 1 << 1;
        // A number followed by other characters is refused as a whole; reading just the leading 3
        // would leave stage 3.
        QTest::newRow("dpi 3x") << QStringList{"dpi", "3x"} << 1
                                << "the DPI stage must be a number from 0 to 255, not 3x\n" << 1 << 1;
        QTest::newRow("dpi without stage") << QStringList{"dpi"} << 1
                                           << "wrong number of arguments for dpi\n" + usage << 1 << 1;
        QTest::newRow("dump with an argument") << QStringList{"dump", "all"} << 1
                                               << "wrong number of arguments for dump\n" + usage << 1 << 1;
        QTest::newRow("unknown command") << QStringList{"fly"} << 1 << "unknown command: fly\n" + usage << 1 << 1;
        QTest::newRow("fault stall 300") << QStringList{"fault", "stall", "300"} << 0 << "fault: stall 300 ms\n" << 1 << 1;
        QTest::newRow("fault drop") << QStringList{"fault", "drop"} << 0 << "fault: drop\n" << 1 << 1;
        QTest::newRow("fault of no kind") << QStringList{"fault", "melt"} << 1 << "unknown fault: melt\n" + usage << 1 << 1;
        QTest::newRow("fault slow -1") << QStringList{"fault", "slow", "-1"} << 1
                                       << "the wait must be a number of milliseconds from 0 to 600000, not -1\n" << 1 << 1;
        QTest::newRow("fault alone") << QStringList{"fault"} << 1 << "wrong number of arguments for fault\n" + usage << 1 << 1;
    }

    void faultReachesTheMouse_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("answerDelayMs");  // of a feature read on the command interface
        QTest::newRow("stall 10") << QStringList{"fault", "stall", "10"} << int(MouseFault::StalledAnswer) << 10;
        // Without a wait in the command, a stall lasts 5000 ms and a slow answer 200 ms (last
        // row).
        QTest::newRow("stall: USB time-out") << QStringList{"fault", "stall"} << int(MouseFault::StalledAnswer) << 5000;
        // Faults that change the reports and not their timing leave the delay at 0.
        QTest::newRow("no-payload") << QStringList{"fault", "no-payload"} << int(MouseFault::NoPayload) << 0;
        QTest::newRow("short") << QStringList{"fault", "short"} << int(MouseFault::ShortReports) << 0;
        QTest::newRow("long") << QStringList{"fault", "long"} << int(MouseFault::LongReports) << 0;
        QTest::newRow("drop") << QStringList{"fault", "drop"} << int(MouseFault::DroppedReports) << 0;
        QTest::newRow("slow 10") << QStringList{"fault", "slow", "10"} << int(MouseFault::SlowAnswer) << 10;
        QTest::newRow("slow: default") << QStringList{"fault", "slow"} << int(MouseFault::SlowAnswer) << 200;
    }

    // Asks the mouse for its delay and does not sit through it, so the 5000 ms row costs no time.
    void faultReachesTheMouse()
    {
        QFETCH(QStringList, words);
        QFETCH(int, fault);
        ControlRig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.ctl(words).exit, 0);
        QFETCH(int, answerDelayMs);
        QCOMPARE(int(rig.host.mouse()->fault()), fault);
        // The delay is asked for by interface index; the command interface is the one that answers
        // feature reads.
        const int command = rig.host.mouse()->commandInterface();
        QCOMPARE(rig.host.mouse()->featureAnswerDelayMs(command), answerDelayMs);
        // Clearing the fault has to clear its delay too, or later reads would still wait.
        QCOMPARE(rig.ctl({"fault", "none"}).exit, 0);
        QCOMPARE(rig.host.mouse()->fault(), MouseFault::None);
        QCOMPARE(rig.host.mouse()->featureAnswerDelayMs(command), 0);
    }

    void commands()
    {
        QFETCH(QStringList, words);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        QFETCH(int, productAfter);
        QFETCH(int, stageAfter);

        ControlRig rig;
        QVERIFY(rig.start());
        const Answer a = rig.ctl(words);
        QCOMPARE(a.exit, exitCode);
        // Text goes to the output on success and to the error stream on failure. The next line
        // checks that the other stream stayed empty.
        QCOMPARE(exitCode == 0 ? a.out : a.err, text);
        QCOMPARE(exitCode == 0 ? a.err : a.out, QString());
        QCOMPARE(rig.product(), productAfter);
        // Read from the mouse object itself, so this also works in the row that unplugs it.
        QCOMPARE(int(rig.host.mouse()->dpiStage()), stageAfter);
    }

    void dpiPressReachesTheEventInterface()
    {
        ControlRig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.ctl({"dpi", "6"}).exit, 0);
        VirtualHidBus &bus = rig.host.bus();
        // A mouse with both interfaces lists the command interface at index 0 and the event
        // interface at index 1.
        HidHandle *event = bus.openPath(bus.enumerate(0, 0).at(1).path);
        QVERIFY(event);
        uint8_t report[4] = {};
        // A time-out of 0 is enough: the report is already queued when ctl returns, and the
        // interface keeps it although nobody had opened it yet.
        QCOMPARE(bus.readTimeout(event, report, 4, 0), 4);
        // The last byte is the stage just pressed, here 6.
        QCOMPARE(QByteArray(reinterpret_cast<char *>(report), 4).toHex(' '), QByteArray("06 07 00 06"));
        bus.close(event);

        QCOMPARE(rig.ctl({"unplug"}).exit, 0);
        const Answer a = rig.ctl({"dpi", "2"});
        QCOMPARE(a.exit, 1);
        // Refused for the state of the mouse and not for the form of the command, so no usage text
        // follows.
        QCOMPARE(a.err, QStringLiteral("the mouse is unplugged\n"));
    }

    void dumpShowsTheState()
    {
        ControlRig rig;
        QVERIFY(rig.start());
        rig.host.mouse()->setReportRate(3);
        const Answer a = rig.ctl({"dump"});
        QCOMPARE(a.exit, 0);
        QVERIFY(a.out.startsWith("plugged in\nmodel 0, vid 1209 pid 0001, cipher off"));
        QVERIFY(a.out.contains("\nreport rate: 03\n"));
        // The dump is the plug state, then the mouse's own dumpState() unchanged, then the
        // firmware line. Nothing touches the mouse between the command and this call, so the two
        // texts can be compared exactly.
        QVERIFY(a.out.startsWith("plugged in\n" + QString::fromStdString(rig.host.mouse()->dumpState())
                                 + "firmware: 23 bytes, sha256 "));

        QCOMPARE(rig.ctl({"unplug"}).exit, 0);
        // An unplugged mouse can still be dumped; only the first line differs.
        QVERIFY(rig.ctl({"dump"}).out.startsWith("unplugged\nmodel 0"));
    }

    void logListsTheReports()
    {
        ControlRig rig;
        QVERIFY(rig.start());
        VirtualHidBus &bus = rig.host.bus();
        HidHandle *command = bus.openPath(bus.enumerate(0, 0).at(0).path);
        QVERIFY(command);
        // Report ID 0, then the eight bytes of the block. The last is the checksum: 0xFF less the
        // low byte of the sum of the other seven, here 0xFF - 0x81 = 0x7E.
        const uint8_t block[9] = {0x00, 0x81, 0, 0, 0, 0, 0, 0, 0x7E};
        QCOMPARE(bus.sendFeatureReport(command, block, sizeof block), 9);
        bus.close(command);

        const Answer a = rig.ctl({"log"});
        QCOMPARE(a.exit, 0);
        // Anchored at both ends, so the log must hold this single entry: enumerating, opening and
        // closing leave no line. The leading number is a time with three decimals.
        const QRegularExpression line(QStringLiteral("^ +\\d+\\.\\d{3} set-feature FF00:FF00 00 81 00 00 00 00 00 00 7E\\n$"));
        QVERIFY2(line.match(a.out).hasMatch(), qPrintable(a.out));
    }

    void modelSwitchIsAnUnplugAndAPlug()
    {
        ControlRig rig;
        QVERIFY(rig.start());
        RemoteDeviceChangeMonitor monitor(rig.path());
        QStringList seen;
        connect(&monitor, &DeviceChangeMonitor::deviceArrived, this, [&] { seen << "arrived"; });
        connect(&monitor, &DeviceChangeMonitor::deviceRemoved, this, [&] { seen << "removed"; });
        QVERIFY(monitor.start());
        // The switch must wait until the subscription stands, or its notices could go out before
        // the monitor listens.
        QTRY_VERIFY(monitor.isSubscribed());
        QCOMPARE(rig.ctl({"model", "1"}).exit, 0);
        // Runs the event loop until both signals have come. Comparing the list also fixes their
        // order: the old model leaves before the new one arrives.
        QTRY_COMPARE(seen, (QStringList{"removed", "arrived"}));
        QCOMPARE(rig.host.mouse()->model(), 1);
    }

    void unreachableDaemon()
    {
        ControlRig rig;  // not started
        const Answer a = rig.ctl({"dump"});
        QCOMPARE(a.exit, 2);
        // With no server started there is no socket file, hence the system's text for a missing
        // file. Exit code 2 keeps this apart from a command the daemon refused.
        QCOMPARE(a.err, "cannot reach the virtual mouse at " + rig.path() + ": No such file or directory\n");
        QCOMPARE(a.out, QString());
    }
};

// The class is defined in a source file, so this function is the way to create it from elsewhere.
// The object has no parent and belongs to the caller.
QObject *newRemoteControlTest() { return new RemoteControlTest; }

#include "tst_remotecontrol.moc"
