// The connection check and the device watch, seen through the link's owner.

#include "support/LinkFixture.h"
#include "LinkOwner.h"

#include <QLoggingCategory>
#include <QTest>

using support::LinkFixture;

namespace {
// Stands in for the program around the link. Each callback adds a line to calls, so a test can
// compare both which callbacks came and in what order.
struct RecordingOwner : LinkOwner {
    // Six characters long, the only length the link takes over; see
    // secrecyCodeOfSixCharactersOnly().
    QString code = QStringLiteral("QX4key");
    QStringList calls;

    QString storedSecrecyCode(int index) override
    {
        calls << QStringLiteral("code %1").arg(index);
        return code;
    }
    void startScene() override { calls << "startScene"; }
    void setViewEnabled(bool enabled) override { calls << (enabled ? "enable" : "disable"); }
    void hideWindow() override { calls << "hide"; }
    void showBalloon(const QString &text) override { calls << "balloon " + text; }
    void connected() override { calls << "connected"; }
    void dpiStageSwitched(int stage) override { calls << QStringLiteral("stage %1").arg(stage); }
};

struct Connected : LinkFixture {
    explicit Connected(bool plugged = true) : LinkFixture(0, plugged) { link.owner = &owner; }
    // The watch has to be stopped and joined here. After this body the owner is destroyed first,
    // and the link in the base class only later, so a watch still running could call an owner that
    // is gone.
    ~Connected() { link.watchRunning = false; link.watchFuture.waitForFinished(); }
    RecordingOwner owner;
};
}  // namespace

// Several cases announce a debug text with ignoreMessage(). Such a case fails if the text never
// comes, so these lines are checks too, and they depend on the logging category that
// initTestCase() switches on.
class tst_Connection : public QObject {
    Q_OBJECT
private slots:
    // The cases read the link's connection texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.link.debug=true")); }
    void mouseThatEchoesConnects();
    void absentMouseHidesWindow();
    void busyLinkIsNoProof();
    void secrecyCodeOfSixCharactersOnly_data();
    void secrecyCodeOfSixCharactersOnly();
    void watchReportsDpiSwitches();
    void watchNoticesRemoval();
    void watchEndsWhenFlagCleared();
    void switchingDevicesKeepsOneWatch();
};

void tst_Connection::mouseThatEchoesConnects()
{
    // The owner picks the words (in the user's language) and shows them; the
    // link only says when, and puts up no text of its own.
    Connected f;
    // Set to the opposite of the expected result, so the check further down proves that the link
    // changed it.
    deviceReady = false;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    f.link.swichCurDevice(uint(f.link.curDeviceIndex));

    // The order counts: the stored code is fetched before the mouse is asked, and connected()
    // comes last, after the view is enabled.
    QCOMPARE(f.owner.calls, (QStringList{"code 0", "startScene", "enable", "connected"}));
    QVERIFY(deviceReady);
    QVERIFY(f.link.watchRunning);
    QVERIFY(f.link.commandIdle);
    const QStringList sent = f.reports(ReportKind::SetFeature);
    QCOMPARE(sent.size(), 1);
    // The report ID and command 0x00, the echo query. The bytes after them are left unchecked.
    QVERIFY(sent[0].startsWith("00 00 "));
}

void tst_Connection::absentMouseHidesWindow()
{
    Connected f(false);
    // Starts as true, so the test shows that a failed check takes it back.
    deviceReady = true;
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    f.link.chkDeviceIsEnCode();
    QCOMPARE(f.owner.calls, (QStringList{"code 1", "hide"}));
    QVERIFY(!deviceReady);
    QVERIFY(!f.link.watchRunning);
}

void tst_Connection::busyLinkIsNoProof()
{
    // A check whose query was dropped never heard from the mouse.
    Connected f;
    // Makes the link look busy. The mouse is plugged in and would answer, so the failure can come
    // only from the dropped query, and the bus log must stay empty.
    f.link.commandIdle = false;
    QTest::ignoreMessage(QtDebugMsg, "cmd Failed 00");
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    f.link.chkDeviceIsEnCode();
    QVERIFY(!deviceReady);
    QVERIFY(f.owner.calls.contains("hide"));
    QVERIFY(f.bus.log().empty());
}

// Any length but six, the empty text included, must leave the old bytes as they were, neither cut
// nor padded.
void tst_Connection::secrecyCodeOfSixCharactersOnly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("expected");  // bytes 1 to 6 afterwards
    QTest::newRow("six") << "abcdef" << QByteArray("abcdef");
    QTest::newRow("five keeps old") << "abcde" << QByteArray("OLDOLD");
    QTest::newRow("seven keeps old") << "abcdefg" << QByteArray("OLDOLD");
    QTest::newRow("empty keeps old") << "" << QByteArray("OLDOLD");
}

void tst_Connection::secrecyCodeOfSixCharactersOnly()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, expected);
    Connected f(false);
    // Comes after the fixture, whose constructor zeroes the whole array. Bytes 0 and 7 stay zero
    // from that, and the last two checks make sure the copy stays within bytes 1 to 6.
    std::copy_n("OLDOLD", 6, SecrecyCode + 1);
    f.owner.code = stored;
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    f.link.chkDeviceIsEnCode();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(SecrecyCode + 1), 6), expected);
    QCOMPARE(int(SecrecyCode[0]), 0);
    QCOMPARE(int(SecrecyCode[7]), 0);
}

void tst_Connection::watchReportsDpiSwitches()
{
    Connected f;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    f.link.chkDeviceIsEnCode();
    // Drops the calls made while connecting, leaving only what the watch reports.
    f.owner.calls.clear();
    f.mouse->pressDpiButton(3);
    // The watch runs beside the test, so the result is polled for rather than expected at once.
    // Waiting here also keeps the two presses apart.
    QTRY_COMPARE(f.owner.calls, QStringList{"stage 3"});
    // Stage 0 is a stage like the others and must be reported, not taken for "nothing".
    f.mouse->pressDpiButton(0);
    QTRY_COMPARE(f.owner.calls, (QStringList{"stage 3", "stage 0"}));
}

void tst_Connection::watchNoticesRemoval()
{
    Connected f;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    f.link.chkDeviceIsEnCode();
    f.owner.calls.clear();
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    f.bus.unplug(f.mouse);
    // Removal only disables the view. Hiding the window belongs to a failed check, so "hide" must
    // not appear here.
    QTRY_VERIFY_WITH_TIMEOUT(f.owner.calls == QStringList{"disable"}, 5000);
    QVERIFY(!f.link.watchRunning);
    QVERIFY(f.link.deviceList[0].eventPath.isEmpty());
    QVERIFY(deviceReady);  // stays true until the next check
}

void tst_Connection::watchEndsWhenFlagCleared()
{
    Connected f;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    f.link.chkDeviceIsEnCode();
    QVERIFY(f.link.watchFuture.isRunning());
    f.link.watchRunning = false;
    // The flag is only a request: the task ends once it has seen it, and by then it must have
    // closed its handle.
    QTRY_VERIFY_WITH_TIMEOUT(f.link.watchFuture.isFinished(), 5000);
    QCOMPARE(f.bus.openHandles(), 0);
}

void tst_Connection::switchingDevicesKeepsOneWatch()
{
    // Each switch starts a watch, and so does each passed check: a new one
    // must stop and join the last, or a task outlives the link (run this
    // under the address sanitizer to see it).
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    RecordingOwner owner;
    {
        // The inner scope ends the link while its watch is running. The bus and the owner are
        // declared outside, so they outlive it.
        Hid_Thread link(&bus);
        link.owner = &owner;
        link.matchDevices(readDeviceTable(deviceTableResource).entries);
        // i % 2 gives 0, 1, 0, 1, 0. The mouse on the bus is entry 0, so the texts alternate from
        // "Device Connect" to "Device Error" and the fifth switch ends connected.
        for (int i = 0; i < 5; ++i) {  // ends on the mouse, connected
            QTest::ignoreMessage(QtDebugMsg, i % 2 ? "Device Error" : "Device Connect");
            link.swichCurDevice(uint(i % 2));
        }
        QVERIFY(link.watchFuture.isRunning());
    }
    // Taken after the link is gone. A watch left behind would open the device again or keep a
    // handle during the wait, which lasts longer than two read timeouts.
    const int opens = bus.openCount();
    QTest::qWait(2 * Hid_Thread::eventReadTimeoutMs + 100);
    QCOMPARE(bus.openCount(), opens);
    QCOMPARE(bus.openHandles(), 0);
}

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
