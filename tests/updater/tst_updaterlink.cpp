// The updater's device link against the virtual mouse and bootloader:
// matching, the bootloader entry, the secrecy query and the transfers.
#include "UpdaterFixture.h"
#include "support/Hex.h"
#include "support/MessageLog.h"

#include "updater/Hid_Thread.h"
#include "updater/MouseBootProtocol.h"
#include "PacketCipher.h"
#include "VirtualBootloader.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QLoggingCategory>
#include <QTest>

#include <chrono>
#include <memory>

using namespace UpdaterTest;
using Updater::Hid_Thread;
using support::hex;

namespace {

// A mouse that answers the secrecy query enciphered with its code, whether
// the query came plain or not (the firmware's behaviour the updater expects).
class CipherEchoMouse final : public VirtualHidDevice {
public:
    // The code lands at indices 1 to 6 of the eight-byte member, and indices 0 and 7 stay zero.
    // secrecyCodeFromEncipheredAnswer compares the whole array with the link's SecrecyCode, so
    // both sides have to keep this offset.
    explicit CipherEchoMouse(std::array<uint8_t, 6> code) { std::copy(code.begin(), code.end(), this->code.begin() + 1); }
    uint16_t vendorId() const override { return 0x1209; }
    uint16_t productId() const override { return 0x0001; }
    std::vector<VirtualInterface> interfaces() const override { return {{0xFF00, 0xFF00, 32}}; }
    int setFeature(int, const uint8_t *data, size_t length) override
    {
        // Byte 0 of a feature report is the report number, so the eight-byte command block starts
        // at data + 1. Each call overwrites last, which getFeature echoes from and the tests read.
        std::copy_n(data + 1, 8, last.begin());
        return int(length);
    }
    int getFeature(int, uint8_t *data, size_t length) override
    {
        // Only bytes 1 to 4 of the last block come back; the command byte and the final three are
        // zero. The block is then enciphered in place, so the caller gets no plain form of it.
        CommandBlock answer{0, last[1], last[2], last[3], last[4], 0, 0, 0};
        PacketCipher::encipher(answer.data(), code.data());
        data[0] = 0;
        std::copy(answer.begin(), answer.end(), data + 1);
        // Nine is the report number plus the eight block bytes; a larger buffer still yields 9,
        // which is a complete answer.
        return int(std::min<size_t>(length, 9));
    }
    int output(int, const uint8_t *, size_t length) override { return int(length); }

    std::array<uint8_t, 8> code{};
    CommandBlock last{};
};

}  // namespace

// The cases that use a link build their own bus and link. The bus is declared first because the
// link points to it, and so it is destroyed last. A slot with a _data partner runs once per row.
class TestUpdaterLink : public QObject {
    Q_OBJECT
private slots:
    // The cases read the updater's texts.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qx4.update.debug=true")); }
    void entryCodeIsTheMouseFirmwares();
    void matchDevices_data();
    void matchDevices();
    void enterBootLoaderSendsEntryAndQuery();
    void enterBootLoaderWithBootloaderCurrent();
    void enterBootLoaderFailures_data();
    void enterBootLoaderFailures();
    void enterBootLoaderEnciphered();
    void plainMouseHasNoCipher();
    void secrecyCodeFromEncipheredAnswer_data();
    void secrecyCodeFromEncipheredAnswer();
    void payloadChunks_data();
    void payloadChunks();
    void queryWithPayload();
    void shortPayloadReportFailsQuery();
    void transfersWithoutDevice();
    void failedOpenClearsPath();

private:
    // A link that found the mouse (or what else is plugged into bus).
    static void match(Hid_Thread &link)
    {
        // The ids have to be set before matchDevices looks for the mouse. Its result becomes the
        // index that the transfers use: 0 for the mouse, 1 for the bootloader, -1 for neither.
        link.setMouseIds(0x1209, 0x0001);
        link.curDeviceIndex = link.matchDevices();
    }
    static std::vector<ReportLogEntry> sent(const VirtualHidBus &bus, ReportKind kind)
    {
        std::vector<ReportLogEntry> out;
        // Log order is kept, so tests can index the result as first and second report. Refused
        // reports are logged too, marked failed, and are skipped here.
        for (const auto &e : bus.log())
            if (e.kind == kind && !e.failed)
                out.push_back(e);
        return out;
    }
};

void TestUpdaterLink::entryCodeIsTheMouseFirmwares()
{
    QCOMPARE(Updater::bootloaderEntryCode, VirtualMouse::bootloaderEntryCode);
}

void TestUpdaterLink::matchDevices_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("commandInterface");
    QTest::addColumn<bool>("bootloader");
    QTest::addColumn<int>("result");
    QTest::newRow("nothing") << false << 0 << true << false << -1;
    QTest::newRow("mouse") << true << 0 << true << false << 0;
    QTest::newRow("the other model") << true << 1 << true << false << -1;
    QTest::newRow("mouse without its command interface") << true << 0 << false << false << -1;
    QTest::newRow("bootloader") << false << 0 << true << true << 1;
    // The result is an index into deviceList. With both devices plugged in, the bootloader wins
    // over the mouse.
    QTest::newRow("mouse and bootloader") << true << 0 << true << true << 1;
}

void TestUpdaterLink::matchDevices()
{
    QFETCH(bool, mouse);
    QFETCH(int, model);
    QFETCH(bool, commandInterface);
    QFETCH(bool, bootloader);
    QFETCH(int, result);
    VirtualHidBus bus;
    auto m = std::make_shared<VirtualMouse>(model);
    m->showInterfaces(commandInterface, true);
    if (mouse)
        bus.plug(m);
    if (bootloader)
        bus.plug(std::make_shared<VirtualBootloader>());
    Hid_Thread link(&bus);
    link.setMouseIds(0x1209, 0x0001);
    QCOMPARE(link.matchDevices(), result);
    // The table keeps both entries whatever is plugged in; an empty path marks a device as not
    // found. With mouse and bootloader together both paths are filled, although the result is 1.
    QCOMPARE(link.deviceList.size(), 2);
    QCOMPARE(link.deviceList[0].reportLength, 32);
    QCOMPARE(link.deviceList[1].reportLength, 64);
    QCOMPARE(!link.deviceList[0].path.isEmpty(), mouse && model == 0 && commandInterface);
    QCOMPARE(!link.deviceList[1].path.isEmpty(), bootloader);
}

void TestUpdaterLink::enterBootLoaderSendsEntryAndQuery()
{
    VirtualHidBus bus;
    auto mouse = std::make_shared<VirtualMouse>(0);
    bus.plug(mouse);
    Hid_Thread link(&bus);
    match(link);
    QVERIFY(link.enterBootLoader());
    QVERIFY(mouse->bootloaderEntryRequested());
    const auto blocks = sent(bus, ReportKind::SetFeature);
    QCOMPARE(blocks.size(), size_t(2));
    // Byte 0 is the report number, and the last byte is 0xff minus the low byte of the sum of the
    // seven before it. Here 0a to 5a add up to 0x23d, so 0xff - 0x3d = 0xc2; for the query below,
    // 0xff - 0x8a = 0x75.
    QCOMPARE(hex(blocks[0].bytes), QStringLiteral("00 0a 42 4f 4f 54 a5 5a c2"));
    QCOMPARE(hex(blocks[1].bytes), QStringLiteral("00 8a 00 00 00 00 00 00 75"));
    // The settle pause (128 ms) and the 30 ms sleep lie between the two.
    QVERIFY(blocks[1].time - blocks[0].time >= std::chrono::milliseconds(158));
    // There is one read for two blocks: the entry request is sent without fetching an answer, and
    // the read belongs to the status query.
    QCOMPARE(sent(bus, ReportKind::GetFeature).size(), size_t(1));
    QVERIFY(link.commandIdle);
    QCOMPARE(bus.openHandles(), 0);
}

void TestUpdaterLink::enterBootLoaderWithBootloaderCurrent()
{
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    bus.plug(std::make_shared<VirtualBootloader>());
    Hid_Thread link(&bus);
    match(link);
    QCOMPARE(link.curDeviceIndex, 1);
    QVERIFY(link.enterBootLoader());
    // A link already on the bootloader reports success without any traffic. The mouse is plugged
    // in too, so a report sent to either device would show in the log.
    QVERIFY(bus.log().empty());
    QVERIFY(link.commandIdle);
}

void TestUpdaterLink::enterBootLoaderFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("blocksSent");
    QTest::addColumn<QString>("text");
    QTest::newRow("busy token") << "busy" << 0 << "enterBootLoader fail";
    // The entry request is the first feature report, and sent() leaves out the refused one. A
    // count of 0 therefore also shows that no status query follows a failed entry.
    QTest::newRow("entry request not sent") << "send" << 0 << QString();
    QTest::newRow("status answer not read") << "read" << 2 << QString();
    // Plain blocks still cross the bus to a ciphering mouse, hence 2; the failure only shows once
    // the query's answer is looked at.
    QTest::newRow("mouse ciphers, link does not") << "cipher" << 2 << QString();
    // The link's transfers are the configurator's: a short answer is no answer.
    QTest::newRow("status answer short") << "short" << 2 << "Answer of wrong length";
}

void TestUpdaterLink::enterBootLoaderFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, blocksSent);
    QFETCH(QString, text);
    VirtualHidBus bus;
    auto mouse = std::make_shared<VirtualMouse>(0);
    bus.plug(mouse);
    Hid_Thread link(&bus);
    match(link);
    // The last branch takes whatever is left, so a new row whose fault has no branch of its own
    // would run as the cipher case.
    if (fault == "busy")
        link.commandIdle = false;
    else if (fault == "send")
        bus.failNthSendFeature(1);
    else if (fault == "read")
        bus.failNthGetFeature(1);
    else if (fault == "short")
        mouse->shortAnswer(true);
    else
        mouse->setCipher(true, {1, 2, 3, 4, 5, 6});
    support::MessageLog log(support::MessageLog::Echo::Yes);
    QVERIFY(!link.enterBootLoader());
    QCOMPARE(int(sent(bus, ReportKind::SetFeature).size()), blocksSent);
    // A row without a text only requires that no blank message was logged; other messages do not
    // fail it.
    QCOMPARE(log.debugTexts().contains(text), !text.isEmpty());
    QCOMPARE(bus.openHandles(), 0);
}

void TestUpdaterLink::enterBootLoaderEnciphered()
{
    const std::array<uint8_t, 6> code{'s', 'e', 'c', 'r', 'e', 't'};
    VirtualHidBus bus;
    auto mouse = std::make_shared<VirtualMouse>(0);
    mouse->setCipher(true, code);
    bus.plug(mouse);
    Hid_Thread link(&bus);
    match(link);
    // The cipher state is set by hand here, in the form readSecrecyCode would leave it: the flag
    // on and the code at offset 1.
    link.isEncode = true;
    std::copy(code.begin(), code.end(), link.SecrecyCode.begin() + 1);
    QVERIFY(link.enterBootLoader());
    QCOMPARE(mouse->rejectedBlocks(), 0);
    // The mouse's record of the block equals the plain request, while the check on blocks[0] finds
    // other bytes on the bus. Together they show that the link enciphered and the mouse deciphered
    // with the same code.
    QCOMPARE(mouse->lastBlock(0x0A), std::optional(Updater::enterBootloaderRequest().bytes));
    const auto blocks = sent(bus, ReportKind::SetFeature);
    QVERIFY(!std::equal(blocks[0].bytes.begin() + 1, blocks[0].bytes.end(), Updater::enterBootloaderRequest().bytes.begin()));
}

void TestUpdaterLink::plainMouseHasNoCipher()
{
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    Hid_Thread link(&bus);
    match(link);
    link.isEncode = true;     // left over from an earlier mouse
    link.commandIdle = false;  // the query does not wait for the token
    QVERIFY(link.readSecrecyCode());
    // The flag must be cleared as well as true returned. Left set, it would make the link encipher
    // later blocks for a mouse that has no cipher.
    QVERIFY(!link.isEncode);
    const auto blocks = sent(bus, ReportKind::SetFeature);
    QCOMPARE(blocks.size(), size_t(1));
    QCOMPARE(hex(blocks[0].bytes), QStringLiteral("00 00 00 00 00 00 00 00 ff"));
}

void TestUpdaterLink::secrecyCodeFromEncipheredAnswer_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("letters") << QByteArray("QX4abc");
    QTest::newRow("all 0xFF") << QByteArray(6, char(0xFF));
    // The length is given explicitly because the first zero byte would otherwise end the string.
    // The test copies six bytes from each row, so a row must hold that many.
    QTest::newRow("one bit") << QByteArray("\x01\0\0\0\0\0", 6);
}

void TestUpdaterLink::secrecyCodeFromEncipheredAnswer()
{
    QFETCH(QByteArray, code);
    std::array<uint8_t, 6> c{};
    std::copy_n(code.begin(), 6, c.begin());
    VirtualHidBus bus;
    auto mouse = std::make_shared<CipherEchoMouse>(c);
    bus.plug(mouse);
    Hid_Thread link(&bus);
    match(link);
    for (int round = 0; round < 2; ++round) {  // the second query must go out plain as well
        QVERIFY(link.readSecrecyCode());
        QVERIFY(link.isEncode);
        QCOMPARE(link.SecrecyCode, mouse->code);
        // After the first round isEncode is set and the code is known, so a second query sent
        // enciphered would differ here.
        QCOMPARE(mouse->last, Updater::secrecyQuery().bytes);
    }
}

void TestUpdaterLink::payloadChunks_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("ok");
    QTest::newRow("no payload") << 0 << 0 << true;
    QTest::newRow("one byte") << 1 << 1 << true;
    QTest::newRow("one report") << 32 << 1 << true;
    QTest::newRow("one report and a byte") << 33 << 2 << true;
    // A report carries 32 payload bytes and a partly filled one counts in full: 33 bytes take 2
    // reports, 512 take 16.
    QTest::newRow("whole buffer") << 512 << 16 << true;
    QTest::newRow("past the buffer") << 513 << 0 << false;
}

void TestUpdaterLink::payloadChunks()
{
    QFETCH(int, length);
    QFETCH(int, reports);
    QFETCH(bool, ok);
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    Hid_Thread link(&bus);
    match(link);
    // Values start at 1, so the first report's payload bytes cannot be mistaken for zero padding.
    // They wrap after 255: offset 255 holds 0 and offset 256 holds 1 again.
    for (size_t i = 0; i < link.payload.size(); ++i)
        link.payload[i] = uint8_t(i + 1);
    link.reportOut = CommandPacket(0x0C, {0, 0x80}).report();
    // sendCommand expects the caller to hold the token and gives it back itself, also when it
    // refuses the length, as the commandIdle check shows.
    QVERIFY(link.acquireLink());
    QCOMPARE(link.sendCommand(length, false), ok);
    QVERIFY(link.commandIdle);
    const auto outputs = sent(bus, ReportKind::Output);
    QCOMPARE(int(outputs.size()), reports);
    for (size_t r = 0; r < outputs.size(); ++r) {
        QCOMPARE(outputs[r].bytes.size(), size_t(33));
        QCOMPARE(outputs[r].bytes[0], uint8_t(0));
        // Payload bytes in order; a payload shorter than one report is padded
        // with zeros (later reports reuse the buffer, past the payload's end
        // the device reads nothing).
        for (size_t i = 1; i < 33; ++i) {
            // Index 0 is the report number, so payload starts at i = 1. For r = 1 and i = 1 the
            // offset is 32, and the expected byte is 33.
            const size_t offset = r * 32 + i - 1;
            if (offset < size_t(length))
                QCOMPARE(outputs[r].bytes[i], uint8_t(offset + 1));
            else if (r == 0)
                QCOMPARE(outputs[r].bytes[i], uint8_t(0));
        }
    }
    // The command block goes out once for each accepted length, even without payload. A refused
    // length must leave the bus untouched, so that the mouse does not get a command whose data
    // never follows.
    QCOMPARE(int(sent(bus, ReportKind::SetFeature).size()), ok ? 1 : 0);
}

void TestUpdaterLink::queryWithPayload()
{
    VirtualHidBus bus;
    auto mouse = std::make_shared<VirtualMouse>(0);
    bus.plug(mouse);
    MouseBlock block{};
    // XOR with a constant gives each index below 256 a different value, so swapped or shifted
    // reports cannot pass the comparison.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(0xA0 ^ i);
    mouse->setProfileBlock(2, block);
    Hid_Thread link(&bus);
    match(link);
    link.reportOut = CommandPacket(0x8C, {2}).report();
    link.reportIn = link.reportOut;
    QVERIFY(link.acquireLink());
    // The 128 bytes arrive as several input reports and are joined in link.payload, which must
    // then equal the block stored under index 2, the index the request names.
    QVERIFY(link.queryCommand(128));
    QVERIFY(std::equal(block.begin(), block.end(), link.payload.begin()));

    mouse->stallPayload(true);  // answers the block, never sends the payload
    link.payload.fill(0);
    // The first query handed the token back, so each further query needs its own acquire.
    QVERIFY(link.acquireLink());
    QVERIFY(!link.queryCommand(128));
    QVERIFY(link.commandIdle);
    QCOMPARE(bus.openHandles(), 0);

}

void TestUpdaterLink::shortPayloadReportFailsQuery()
{
    // A device that answers every block in full but sends payload reports of
    // half the report length: the query fails instead of taking zeros.
    VirtualHidBus bus;
    auto device = std::make_shared<CipherEchoMouse>(std::array<uint8_t, 6>{});
    bus.plug(device);
    Hid_Thread link(&bus);
    match(link);
    // The reports are queued before the query because this device sends no input by itself. Four
    // full reports would make up the 128 bytes (4 x 32); these bring only 64.
    for (int i = 0; i < 4; ++i)
        bus.pushInput(device.get(), 0, std::vector<uint8_t>(16, 0xAB));
    link.payload.fill(0x11);
    link.reportOut = CommandPacket(0x8C, {2}).report();
    support::MessageLog log(support::MessageLog::Echo::Yes);
    QVERIFY(link.acquireLink());
    QVERIFY(!link.queryCommand(128));
    // The text tells a rejected length from a time-out, which would also make the query fail.
    QVERIFY(log.debugTexts().contains(QStringLiteral("Payload report of wrong length")));
    QVERIFY(link.commandIdle);
    QCOMPARE(bus.openHandles(), 0);
}

void TestUpdaterLink::transfersWithoutDevice()
{
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    Hid_Thread link(&bus);
    link.setMouseIds(0x1209, 0x0001);
    link.matchDevices();
    // The mouse is plugged in and its table entry filled, so the index alone is what stops the
    // transfers.
    link.curDeviceIndex = -1;
    link.reportOut = CommandPacket(0x8A, {}).report();
    QVERIFY(link.acquireLink());
    QVERIFY(!link.sendCommand(0, false));
    // Acquiring again also checks that the failed send released the token.
    QVERIFY(link.acquireLink());
    QVERIFY(!link.queryCommand(0));
    QVERIFY(link.commandIdle);
    QCOMPARE(bus.openCount(), 0);
}

void TestUpdaterLink::failedOpenClearsPath()
{
    VirtualHidBus bus;
    bus.plug(std::make_shared<VirtualMouse>(0));
    Hid_Thread link(&bus);
    match(link);
    bus.failOpens(true);
    QVERIFY(link.acquireLink());
    QVERIFY(!link.sendCommand(0, false));
    // A failed open empties the path, which turns the entry back into "not found".
    QVERIFY(link.deviceList[0].path.isEmpty());
    bus.failOpens(false);
    QVERIFY(link.acquireLink());
    // Opens would work again by now, but the emptied path still stops the transfer.
    QVERIFY(!link.sendCommand(0, false));  // not retried until the next match
    QCOMPARE(bus.openCount(), 0);
    // Matching again fills the path, and the same link works without being rebuilt.
    match(link);
    QVERIFY(link.acquireLink());
    QVERIFY(link.sendCommand(0, false));
}

QTEST_GUILESS_MAIN(TestUpdaterLink)
#include "tst_updaterlink.moc"
