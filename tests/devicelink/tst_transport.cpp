// The transfer machinery: pauses between reports, the busy token, and what
// every failure leaves behind (token free, interface closed, outputs kept).

#include "support/LinkFixture.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <QTest>

using support::LinkFixture;
using support::countingBlock;

using namespace std::chrono;

namespace {
// Works in microseconds and divides with truncation, so a pause just under the limit is not
// rounded up: 7999 us gives 7 and fails a check for 8 ms.
long long msBetween(steady_clock::time_point a, steady_clock::time_point b)
{
    return duration_cast<microseconds>(b - a).count() / 1000;
}
}  // namespace

// Drives single commands through a link to a virtual mouse while the bus logs reports with their
// times and makes chosen calls fail. Writes are queued, so the cases call waitForTransfers before
// they look at the mouse or the log; reads fill the caller's variable before they return.
// commandIdle is the token a transfer must hold, and most failure cases end by checking that it is
// free and no handle is open. The bus's fault counters and the link's cipher settings must be set
// before the command they are meant to affect.
class tst_Transport : public QObject {
    Q_OBJECT
private slots:
    // The cases read the link's failure texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.link.debug=true")); }
    void settledWriteKeepsEveryPause_data();
    void settledWriteKeepsEveryPause();
    void failedWriteMidPayload();
    void busyTokenDropsCommand_data();
    void busyTokenDropsCommand();
    void tokenFreedWhileWaitingIsTaken();
    void failedOpenClearsPathUntilNextCheck();
    void emptyPathSendsNothing();
    void stalledPayloadReadIsBounded();
    void shortAnswerFailsQuery();
    void failedFeatureReportFreesToken();
    void cipherOnTheWire();
    void zeroReportLengthFailsInsteadOfLooping();
    void commandsQueueInTheOrderAsked();
    void commandAskedDuringATransferWaitsItsTurn();
};

void tst_Transport::settledWriteKeepsEveryPause_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("reports");
    // Both rows carry the same 128 bytes: 4 reports of 32 here, 2 reports of 64 below.
    QTest::newRow("report length 32") << 0 << 4;
    QTest::newRow("report length 64") << 1 << 2;
}

void tst_Transport::settledWriteKeepsEveryPause()
{
    QFETCH(int, model);
    QFETCH(int, reports);
    LinkFixture f(model);
    MouseBlock block = countingBlock(0);
    // Taken before the call, because the write is only queued there and the pauses run afterwards.
    const auto start = steady_clock::now();
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.waitForTransfers());
    const auto end = steady_clock::now();

    const auto log = f.bus.log();
    QCOMPARE(int(log.size()), 1 + reports);
    QCOMPARE(log[0].kind, ReportKind::SetFeature);
    // 128 ms after the block, 8 ms after each report, 128 ms after the last one.
    QVERIFY2(msBetween(log[0].time, log[1].time) >= 128, "first payload report came early");
    for (int i = 2; i <= reports; ++i)
        QVERIFY2(msBetween(log[i - 1].time, log[i].time) >= 8, qPrintable(QStringLiteral("report %1 came early").arg(i)));
    // Entry 0 is the command block, so index reports is the last payload report. It is followed by
    // its own 8 ms and the closing 128 ms, 136 ms in all.
    QVERIFY(msBetween(log[reports].time, end) >= 8 + 128);
    // The two long pauses and one short one for each report: 256 + 8 * 4 = 288 ms for model 0, 256
    // + 8 * 2 = 272 ms for model 1.
    QVERIFY(msBetween(start, end) >= 256 + 8 * reports);
}

void tst_Transport::failedWriteMidPayload()
{
    LinkFixture f;
    const MouseBlock before = f.mouse->profileBlock(1);
    MouseBlock block = countingBlock(9);
    // Counts output reports only; the command block goes out as a feature report and is not
    // affected.
    f.bus.failNthWrite(2);
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.waitForTransfers());

    const auto log = f.bus.log();
    QCOMPARE(log.size(), size_t(3));  // the block, one report, the failed report; nothing after
    QCOMPARE(log[2].kind, ReportKind::Output);
    QVERIFY(log[2].failed);
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
    // One report of four had arrived, and the mouse does not store a partial profile.
    QVERIFY(f.mouse->profileBlock(1) == before);

    // The link is usable again at once.
    f.bus.clearLog();
    // The injected failure applies to a single write, so the same command now goes through without
    // resetting the bus.
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(f.mouse->profileBlock(1) == block);
}

void tst_Transport::busyTokenDropsCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");
    // The texts must match to the letter, including the upper case 0E here and the lower case 8c
    // in the next row.
    QTest::newRow("x/y") << "0E" << "cmd Failed 0E";
    QTest::newRow("read profile keeps buffer") << "8C" << "cmd Failed 8c";
    QTest::newRow("rate query keeps rate") << "81" << "cmd Failed";
}

void tst_Transport::busyTokenDropsCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    LinkFixture f;
    f.link.commandIdle = false;  // another command holds the link
    // This is also a check: Qt Test fails the case if the announced message does not appear.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(failure));

    MouseBlock buffer{};
    buffer.fill(0x5A);
    uchar rate = 0x42;
    QElapsedTimer timer;
    timer.start();
    if (command == "0E")
        f.link.hid_0EH_SetXYSensitive(1, 2);
    else if (command == "8C")
        f.link.hidXw4_8CH_readProfile(buffer.data(), 0);
    else
        f.link.hid_81H_GetReportRate(rate);
    QVERIFY(f.link.waitForTransfers());
    const qint64 waited = timer.elapsed();

    // The link polls for the token before it gives up, 255 times 8 ms, so the command is dropped
    // after 2040 ms at the earliest.
    QVERIFY2(waited >= 255 * 8, qPrintable(QString::number(waited)));
    QVERIFY(f.bus.log().empty());
    QCOMPARE(f.bus.openCount(), 0);
    QCOMPARE(int(rate), 0x42);
    QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0x5A; }));
    // The token still belongs to whoever took it; freeing it after a timeout would let two
    // commands overlap.
    QVERIFY(!f.link.commandIdle);  // the token is not taken over
}

void tst_Transport::tokenFreedWhileWaitingIsTaken()
{
    // Whatever frees the token while a transfer waits for it (the bridge's
    // reset, from the GUI thread) lets the waiting command through.
    LinkFixture f;
    f.link.commandIdle = false;
    f.link.hid_0EH_SetXYSensitive(3, 4);
    // Long enough for the transfer to start waiting, yet far below the 2040 ms after which it
    // would be dropped.
    QTest::qWait(100);
    f.link.commandIdle = true;
    QVERIFY(f.link.waitForTransfers());
    // Report number 00, then the 8 byte block. Its last byte is FF minus the low byte of the sum:
    // 0E + 03 + 04 = 15, FF - 15 = EA.
    QCOMPARE(f.reports(ReportKind::SetFeature), QStringList{"00 0e 03 04 00 00 00 00 ea"});
    QVERIFY(f.link.commandIdle);
}

void tst_Transport::failedOpenClearsPathUntilNextCheck()
{
    LinkFixture f;
    f.bus.failOpens(true);
    f.link.hid_0EH_SetXYSensitive(1, 1);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(f.link.deviceList[0].commandPath.isEmpty());
    // Only the path that failed to open is cleared; the event path of the same slot stays.
    QVERIFY(!f.link.deviceList[0].eventPath.isEmpty());
    QVERIFY(f.link.commandIdle);

    f.bus.failOpens(false);
    // Opening would succeed now, but the path is empty, so the command ends without trying.
    f.link.hid_0EH_SetXYSensitive(1, 1);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(f.reports(ReportKind::SetFeature).isEmpty());  // not retried

    // Matching again fills the command path, and the next command gets through.
    f.check();
    f.link.hid_0EH_SetXYSensitive(1, 1);
    QVERIFY(f.link.waitForTransfers());
    QCOMPARE(f.reports(ReportKind::SetFeature).size(), 1);
}

void tst_Transport::emptyPathSendsNothing()
{
    LinkFixture f(0, false);
    // The slots exist but have no paths, so it is the empty path and not an index outside the list
    // that stops the commands.
    QCOMPARE(f.link.deviceList.size(), 2);
    MouseBlock block = countingBlock(1);
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.waitForTransfers());
    f.link.hidXw4_03H_SetReportRate(1);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(f.bus.log().empty());
    QCOMPARE(f.bus.openCount(), 0);
    QVERIFY(f.link.commandIdle);
}

void tst_Transport::stalledPayloadReadIsBounded()
{
    LinkFixture f;
    f.mouse->setProfileBlock(0, countingBlock(1));
    f.mouse->stallPayload(true);
    MouseBlock buffer{};
    buffer.fill(0x77);
    QTest::ignoreMessage(QtDebugMsg, "Payload read timed out");
    QElapsedTimer timer;
    timer.start();
    f.link.hidXw4_8CH_readProfile(buffer.data(), 0);
    // No waitForTransfers is needed: the read blocks until it has its payload or gives up, so the
    // elapsed time covers the whole attempt.
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0x77; }));
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
}

void tst_Transport::shortAnswerFailsQuery()
{
    LinkFixture f;
    f.mouse->setReportRate(8);
    f.mouse->shortAnswer(true);
    uchar rate = 0x21;
    QTest::ignoreMessage(QtDebugMsg, "Answer of wrong length");
    f.link.hid_81H_GetReportRate(rate);
    // A failed rate query leaves the caller's value alone, unlike the stage query, which sets it
    // to 0.
    QCOMPARE(int(rate), 0x21);
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);

    f.mouse->shortAnswer(false);
    f.link.hid_81H_GetReportRate(rate);
    QCOMPARE(int(rate), 8);
}

void tst_Transport::failedFeatureReportFreesToken()
{
    LinkFixture f;
    f.bus.failNthSendFeature(1);
    MouseBlock block = countingBlock(1);
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.waitForTransfers());
    // Without an accepted command block the mouse would not know what the payload is for, so none
    // is sent.
    QVERIFY(f.reports(ReportKind::Output).isEmpty());
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);

    uchar stage = 9;
    f.bus.failNthGetFeature(1);
    f.link.hid_8BH_GetCurrentDPIStage(stage);
    // The answer could not be fetched, and the caller's 9 is replaced by 0.
    QCOMPARE(int(stage), 0);
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
}

void tst_Transport::cipherOnTheWire()
{
    LinkFixture f;
    const std::array<uint8_t, 6> code{'Q', 'X', '4', 'k', 'e', 'y'};
    f.mouse->setCipher(true, code);
    isEncode = true;
    // The code goes into bytes 1 to 6, the ones the cipher mixes in; bytes 0 and 7 take no part.
    std::copy(code.begin(), code.end(), SecrecyCode + 1);

    uchar c[4] = {0x12, 0x34, 0x56, 0x78};
    f.link.hid_00H_GetSecrecyCode(c[0], c[1], c[2], c[3]);
    QCOMPARE(QList<int>({c[0], c[1], c[2], c[3]}), QList<int>({0x12, 0x34, 0x56, 0x78}));
    // The mouse deciphered the plain block; the wire carried something else.
    const CommandBlock received = f.mouse->lastBlock(0x00).value();
    // The checksum is computed before enciphering and so arrives intact: 12 + 34 + 56 + 78 = 114,
    // low byte 14, FF - 14 = EB.
    QCOMPARE(support::hex(received), QStringLiteral("00 12 34 56 78 00 00 eb"));
    QVERIFY(f.reports(ReportKind::SetFeature).first() != QStringLiteral("00 00 12 34 56 78 00 00 eb"));

    // Payload travels plain in both directions.
    MouseBlock block = countingBlock(3);
    f.bus.clearLog();
    f.link.hidXw4_0CH_setProfile(block.data(), 2);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(f.mouse->profileBlock(2) == block);
    // Eleven characters are four bytes in hex with the blanks between them: the report number 00
    // and the first three bytes of countingBlock(3).
    QCOMPARE(f.reports(ReportKind::Output).first().left(3 * 4 - 1), QStringLiteral("00 03 04 05"));
    MouseBlock back{};
    f.link.hidXw4_8CH_readProfile(back.data(), 2);
    QVERIFY(back == block);
    QCOMPARE(f.mouse->rejectedBlocks(), 0);
    // Later cases compare command blocks as plain bytes, so they need the cipher off.
    isEncode = false;
}

void tst_Transport::zeroReportLengthFailsInsteadOfLooping()
{
    LinkFixture f;
    DeviceEntry entry = readDeviceTable(deviceTableResource).entries[0];
    entry.reportLength = 0;
    f.link.matchDevices({entry});
    MouseBlock block = countingBlock(1);
    // The length is checked before anything is sent. With 0 bytes per report, splitting the
    // payload would make no progress, and a command block sent first would leave the mouse waiting
    // for data.
    QTest::ignoreMessage(QtDebugMsg, "Device table: no report length");
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.waitForTransfers());
    QVERIFY(f.reports(ReportKind::SetFeature).isEmpty());
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
}


void tst_Transport::commandsQueueInTheOrderAsked()
{
    // A write returns before the mouse has its bytes; the payload is the one
    // the caller had when it asked, and the blocks go out whole, in order.
    LinkFixture f;
    MouseBlock block = countingBlock(5);
    const MouseBlock asked = block;
    f.link.hidXw4_LEDControl(1, 2, 3);
    f.link.hidXw4_03H_SetReportRate(1);
    f.link.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(f.link.pendingTransfers() > 0);
    // Wiping the buffer while the write is still queued shows that the link took its own copy
    // during the call.
    block.fill(0);
    QVERIFY(f.link.waitForTransfers());
    QCOMPARE(f.link.pendingTransfers(), 0);
    // The lighting command accounts for the first two blocks, then come the report rate and the
    // profile write.
    QCOMPARE(f.reports(ReportKind::SetFeature),
             (QStringList{"00 10 01 04 00 00 00 00 ea", "00 11 02 00 00 00 00 00 ec",
                          "00 03 01 01 00 00 00 00 fa", "00 0c 01 80 00 00 00 00 72"}));
    QVERIFY(f.mouse->profileBlock(1) == asked);
    QVERIFY(f.link.commandIdle);
}

void tst_Transport::commandAskedDuringATransferWaitsItsTurn()
{
    // A click handled while the lighting command is between its two blocks
    // (the GUI thread keeps running its event loop) queues behind it instead
    // of taking over the prepared report.
    LinkFixture f;
    bool timerRan = false;
    f.link.hidXw4_LEDControl(1, 2, 3);
    // With f.link as context, the timer is cancelled when the fixture goes away, so the lambda
    // cannot touch locals of a case that ended early.
    QTimer::singleShot(150, &f.link, [&] {
        timerRan = true;
        f.link.hidXw4_03H_SetReportRate(1);
    });
    // Runs the event loop until the click has been queued; waiting for transfers straight away
    // could end before the third command was even asked.
    QTRY_VERIFY(timerRan);
    QVERIFY(f.link.waitForTransfers());
    QCOMPARE(f.reports(ReportKind::SetFeature),
             (QStringList{"00 10 01 04 00 00 00 00 ea", "00 11 02 00 00 00 00 00 ec",
                          "00 03 01 01 00 00 00 00 fa"}));
}

// Provides a QCoreApplication without a GUI; the timer and qWait above depend on its event loop
// support.
QTEST_GUILESS_MAIN(tst_Transport)
#include "tst_transport.moc"
