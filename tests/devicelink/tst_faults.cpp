// A mouse that misbehaves: each fault of the virtual mouse ends in a bounded
// failure that the debug output names (or, where the mouse's answer is still
// right, in the right result), leaves the caller's buffers as they were, and
// the link works again as soon as the mouse behaves. Also a device table that
// announces far more entries than it has.

#include "support/LinkFixture.h"
#include "support/MessageLog.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

using support::LinkFixture;
using support::countingBlock;

namespace {

// Generous: the link gives up after its own waits (a payload read waits at
// most Hid_Thread::payloadReadTimeoutMs); this only tells a bounded failure
// from a hang.
constexpr int giveUpWithinMs = 8000;
constexpr uchar profileNumber = 2;

}  // namespace

Q_DECLARE_METATYPE(MouseFault)

class tst_Faults : public QObject {
    Q_OBJECT
private slots:
    // The cases read the link's failure texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.link.debug=true")); }
    void profileRead_data();
    void profileRead();
    void answerQuery_data();
    void answerQuery();
    void writesReachTheMouseAfterAFault();
    void hugeDeviceTableIsCapped_data();
    void hugeDeviceTableIsCapped();

private:
    QTemporaryDir dir;
};

void tst_Faults::profileRead_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<MouseFault>("fault");
    QTest::addColumn<int>("faultMs");
    QTest::addColumn<bool>("read");           // the read gives the mouse's block
    QTest::addColumn<QString>("debugText");   // what the failure writes

    QTest::newRow("stalled answer") << 0 << MouseFault::StalledAnswer << 300 << false << "";
    QTest::newRow("answer without payload") << 0 << MouseFault::NoPayload << 0 << false << "Payload read timed out";
    QTest::newRow("short reports") << 0 << MouseFault::ShortReports << 0 << false << "Answer of wrong length";
    QTest::newRow("short reports, model 1") << 1 << MouseFault::ShortReports << 0 << false << "Answer of wrong length";
    QTest::newRow("dropped reports") << 0 << MouseFault::DroppedReports << 0 << false << "Payload read timed out";
    QTest::newRow("dropped reports, model 1") << 1 << MouseFault::DroppedReports << 0 << false
                                              << "Payload read timed out";
    // The host reads at most its report length; the rest of a long report is cut off.
    QTest::newRow("long reports") << 0 << MouseFault::LongReports << 0 << true << "";
    QTest::newRow("long reports, model 1") << 1 << MouseFault::LongReports << 0 << true << "";
    QTest::newRow("slow answer") << 0 << MouseFault::SlowAnswer << 300 << true << "";
}

void tst_Faults::profileRead()
{
    QFETCH(int, model);
    QFETCH(MouseFault, fault);
    QFETCH(int, faultMs);
    QFETCH(bool, read);
    QFETCH(QString, debugText);

    LinkFixture f(model);
    const MouseBlock stored = countingBlock(0x30);
    f.mouse->setProfileBlock(profileNumber, stored);
    f.mouse->injectFault(fault, faultMs);

    MouseBlock buffer{};
    buffer.fill(0x5A);
    QElapsedTimer timer;
    timer.start();
    {
        support::MessageLog debug;
        f.link.hidXw4_8CH_readProfile(buffer.data(), profileNumber);
        QVERIFY(f.link.waitForTransfers(giveUpWithinMs));
        QVERIFY2(timer.elapsed() < giveUpWithinMs, "the read did not give up");
        if (read) {
            QVERIFY(buffer == stored);
        } else {
            MouseBlock untouched{};
            untouched.fill(0x5A);
            // The reports that did come are copied before the read fails.
            QEXPECT_FAIL("dropped reports", "a failed profile read still copies the part it got", Continue);
            QEXPECT_FAIL("dropped reports, model 1", "a failed profile read still copies the part it got", Continue);
            QVERIFY2(buffer == untouched, "a failed read changed the caller's buffer");
            if (debugText.isEmpty())
                QEXPECT_FAIL("stalled answer", "a feature read that fails writes no debug text yet", Continue);
            QVERIFY2(!debugText.isEmpty() && debug.texts().contains(debugText),
                     qPrintable(debug.texts().join(QLatin1Char('|'))));
        }
    }
    // Nothing is left open or held.
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
    // The query went out as the mouse expects it, whatever came back.
    const QStringList blocks = f.reports(ReportKind::SetFeature);
    QCOMPARE(blocks.size(), 1);
    const FeatureReport query = CommandPacket(0x8C, {profileNumber}).report();
    QCOMPARE(blocks[0], support::hex(query));

    // The mouse behaves again: so does the link, with the next read.
    f.mouse->injectFault(MouseFault::None);
    buffer.fill(0x5A);
    f.link.hidXw4_8CH_readProfile(buffer.data(), profileNumber);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(buffer == stored);
}

void tst_Faults::answerQuery_data()
{
    QTest::addColumn<MouseFault>("fault");
    QTest::addColumn<int>("faultMs");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("debugText");
    QTest::newRow("stalled answer") << MouseFault::StalledAnswer << 300 << false << "";
    QTest::newRow("short reports") << MouseFault::ShortReports << 0 << false << "Answer of wrong length";
    QTest::newRow("slow answer") << MouseFault::SlowAnswer << 300 << true << "";
    // Faults of the payload do not touch a query without one.
    QTest::newRow("answer without payload") << MouseFault::NoPayload << 0 << true << "";
    QTest::newRow("dropped reports") << MouseFault::DroppedReports << 0 << true << "";
    QTest::newRow("long reports") << MouseFault::LongReports << 0 << true << "";
}

void tst_Faults::answerQuery()
{
    QFETCH(MouseFault, fault);
    QFETCH(int, faultMs);
    QFETCH(bool, answered);
    QFETCH(QString, debugText);

    LinkFixture f;
    f.mouse->setReportRate(0x04);
    f.mouse->injectFault(fault, faultMs);
    uchar rate = 0x42;
    QElapsedTimer timer;
    timer.start();
    {
        support::MessageLog debug;
        f.link.hid_81H_GetReportRate(rate);
        QVERIFY(f.link.waitForTransfers(giveUpWithinMs));
        QVERIFY2(timer.elapsed() < giveUpWithinMs, "the query did not give up");
        QCOMPARE(rate, answered ? uchar(0x04) : uchar(0x42));
        if (!answered) {
            if (debugText.isEmpty())
                QEXPECT_FAIL("stalled answer", "a feature read that fails writes no debug text yet", Continue);
            QVERIFY2(!debugText.isEmpty() && debug.texts().contains(debugText),
                     qPrintable(debug.texts().join(QLatin1Char('|'))));
        }
    }
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);

    f.mouse->injectFault(MouseFault::None);
    rate = 0x42;
    f.link.hid_81H_GetReportRate(rate);
    QVERIFY(f.link.waitForTransfers());
    QCOMPARE(rate, uchar(0x04));
}

// A failed read in between must not spoil what is written next: the block the
// mouse stores is the one the caller gave, byte for byte.
void tst_Faults::writesReachTheMouseAfterAFault()
{
    LinkFixture f;
    for (MouseFault fault : {MouseFault::StalledAnswer, MouseFault::NoPayload, MouseFault::ShortReports,
                             MouseFault::DroppedReports}) {
        f.mouse->injectFault(fault, 200);
        MouseBlock scratch{};
        f.link.hidXw4_8CH_readProfile(scratch.data(), 1);
        QVERIFY(f.link.waitForTransfers(giveUpWithinMs));
        f.mouse->injectFault(MouseFault::None);

        const MouseBlock written = countingBlock(uint8_t(int(fault) * 16));
        f.link.hidXw4_0CH_setProfile(const_cast<uchar *>(written.data()), 1);
        QVERIFY(f.link.waitForTransfers());
        QVERIFY2(f.mouse->profileBlock(1) == written, qPrintable(QString::fromStdString(VirtualMouse::faultName(fault))));
    }
}

void tst_Faults::hugeDeviceTableIsCapped_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("entries");
    QTest::newRow("two") << "2" << 2;
    QTest::newRow("the cap") << "64" << 64;
    QTest::newRow("one over the cap") << "65" << 64;
    QTest::newRow("2^31 - 1") << "2147483647" << 64;
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 0;
    QTest::newRow("negative") << "-5" << 0;
}

void tst_Faults::hugeDeviceTableIsCapped()
{
    QFETCH(QString, total);
    QFETCH(int, entries);
    const QString path = dir.filePath(QStringLiteral("table-%1.ini").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[common]\r\ntotal=" + total.toLatin1() + "\r\n[0]\r\ntype=1\r\nvid=1209\r\npid=0001\r\n");
    file.close();

    QElapsedTimer timer;
    timer.start();
    const DeviceTable table = readDeviceTable(path, {QStringLiteral("QX4")});
    QVERIFY(timer.elapsed() < giveUpWithinMs);
    QCOMPARE(table.entries.size(), entries);
    if (entries > 0) {
        QCOMPARE(table.entries[0].pid, uint16_t(0x0001));
        QCOMPARE(table.entries[0].productName, QStringLiteral("QX4"));
        QCOMPARE(table.entries.last().type, entries > 1 ? -1 : 1);  // absent entries take the defaults
    }
}

QTEST_GUILESS_MAIN(tst_Faults)
#include "tst_faults.moc"
