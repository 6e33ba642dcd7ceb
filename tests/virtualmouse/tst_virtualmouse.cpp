// The virtual mouse driven through the HidBackend interface with raw reports,
// the way the device link drives a real mouse.

#include "DeviceTable.h"
#include "MouseStateDump.h"
#include "PacketCipher.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <future>
#include <sstream>

using StateEdit = std::function<void(MouseState &)>;
// Needed so that table columns can hold functions. A row then carries the change to a state as
// code and not as a full state.
Q_DECLARE_METATYPE(StateEdit)

namespace {

// Copies the bytes, so the result outlives the buffer it came from.
QByteArray bytes(const uint8_t *data, size_t size) { return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)); }
template <typename C>
QByteArray bytes(const C &c) { return bytes(c.data(), c.size()); }
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Takes at most eight bytes and fills up with zeros. A nine-byte feature report must lose its
// report ID first, as in answer.mid(1).
CommandBlock toBlock(const QByteArray &b)
{
    CommandBlock block{};
    std::copy_n(b.constData(), std::min<qsizetype>(b.size(), 8), block.begin());
    return block;
}

// Block with opcode and arguments and a valid checksum, as a byte array.
QByteArray block(uint8_t opcode, std::initializer_list<uint8_t> args) { return bytes(CommandPacket(opcode, args).bytes); }

// Bytes (seed, seed + 7, seed + 14, ...) modulo 256.
QByteArray pattern(int size, int seed)
{
    QByteArray p(size, 0);
    // Since 7 is odd, the values repeat only after 256 bytes. Within a 128-byte block no two bytes
    // are equal, so swapped, shifted or repeated reports show up.
    for (int i = 0; i < size; ++i)
        p[i] = char((seed + 7 * i) & 0xFF);
    return p;
}

// Cuts or zero-fills to the 128 bytes of a mouse block.
MouseBlock toMouseBlock(const QByteArray &b)
{
    MouseBlock m{};
    std::copy_n(b.constData(), std::min<qsizetype>(b.size(), 128), m.begin());
    return m;
}

// Turns two unequal states into a readable message by comparing their dumps line by line. Meant
// for states already known to differ: it has no result for equal ones.
QString firstDifference(const MouseState &actual, const MouseState &expected)
{
    std::istringstream a(dumpMouseState(actual)), e(dumpMouseState(expected));
    std::string la, le;
    while (std::getline(e, le)) {
        std::getline(a, la);
        if (la != le)
            return QStringLiteral("actual   \"%1\"\nexpected \"%2\"").arg(QString::fromStdString(la), QString::fromStdString(le));
    }
    return QStringLiteral("actual state has more lines");
}

const std::array<uint8_t, 6> secret{'Q', 'x', '4', 'k', 'e', 'y'};
// Builds the eight-byte code PacketCipher takes from the six bytes given to the mouse: they fill
// positions 1 to 6, while the first and last byte stay 0.
std::array<uint8_t, 8> cipherCode()
{
    std::array<uint8_t, 8> code{};
    std::copy(secret.begin(), secret.end(), code.begin() + 1);
    return code;
}

// A bus with one mouse plugged in and its command interface open.
struct Rig {
    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    HidHandle *command = nullptr;

    // The mouse must be on the bus before open() is called, because open() finds the interface by
    // enumerating the bus.
    explicit Rig(int model = 0) : mouse(std::make_shared<VirtualMouse>(model))
    {
        bus.plug(mouse);
        command = open(mouse->commandInterface());
    }
    // A test that closes the command handle itself has to set command to nullptr or to a new
    // handle, or it would be closed twice here.
    ~Rig()
    {
        if (command)
            bus.close(command);
    }

    // Enumerates anew on each call, so after a replug it finds the new path. An index that is not
    // shown, such as the -1 of a missing interface, gives nullptr.
    HidHandle *open(int interface)
    {
        const auto found = bus.enumerate(mouse->vendorId(), mouse->productId());
        return interface >= 0 && interface < int(found.size()) ? bus.openPath(found[size_t(interface)].path) : nullptr;
    }

    // Puts the block behind a zero report ID and returns the result of the bus: 9 for a report
    // that went through, -1 for a failure. A 9 says nothing about whether the mouse accepted the
    // block. Enciphering covers the eight block bytes and leaves the report ID plain.
    int sendBlock(const QByteArray &blockBytes, bool encipher = false)
    {
        FeatureReport report{};
        std::copy_n(blockBytes.constData(), 8, report.begin() + 1);
        if (encipher)
            PacketCipher::encipher(report.data() + 1, cipherCode().data());
        return bus.sendFeatureReport(command, report.data(), report.size());
    }

    // The payload as the link frames it: chunks of the report length, each in
    // a zero-padded output report of report ID 0 plus the report length.
    bool sendPayload(const QByteArray &payload)
    {
        const int length = mouse->reportLength();
        // An empty payload sends no report and counts as success, which lets table rows without
        // payload share the same test body.
        for (int offset = 0; offset < payload.size(); offset += length) {
            std::vector<uint8_t> report(size_t(length) + 1, 0);
            // The last chunk may be shorter than a report and the rest stays zero: 24 bytes for a
            // 64-byte mouse go out as one 65-byte write with 40 zeros at the end.
            const QByteArray chunk = payload.mid(offset, length);
            std::copy(chunk.begin(), chunk.end(), report.begin() + 1);
            if (bus.write(command, report.data(), report.size()) != int(report.size()))
                return false;
        }
        return true;
    }

    QByteArray answer()
    {
        FeatureReport report{};
        const int n = bus.getFeatureReport(command, report.data(), report.size());
        // The word has six bytes and a full answer nine, so a failed read cannot pass for an
        // expected answer in a comparison.
        return n < 0 ? QByteArray("failed") : bytes(report.data(), size_t(n));
    }

    // Input reports waiting on a handle, without blocking.
    QList<QByteArray> pendingInput(HidHandle *handle)
    {
        QList<QByteArray> reports;
        // One byte more than the longest regular report of 64, so those arrive whole.
        uint8_t buffer[65];
        int n;
        // Stops at 0 for an empty queue and at -1 for a failed read alike. An empty list therefore
        // does not prove that the handle still works.
        while ((n = bus.readTimeout(handle, buffer, sizeof buffer, 0)) > 0)
            reports.append(bytes(buffer, size_t(n)));
        return reports;
    }
};

}  // namespace

// Sends raw reports through the bus and checks three things: what comes back, what the mouse
// stored, and what the bus logged. Data flows from a block or payload through Rig and
// VirtualHidBus into VirtualMouse, and answers return as a feature report or as queued input
// reports. Each test makes its own bus and mouse, so faults armed in one do not reach the next.
class TestVirtualMouse : public QObject {
    Q_OBJECT

private slots:
    void modelsMatchDeviceTable();
    void enumerateFiltersAndShowsInterfaces();

    void writeCommands_data();
    void writeCommands();
    void queries_data();
    void queries();
    void nextBlockDropsWhatIsUnfinished();
    void wrongChecksumChangesNothing();

    void cipher_data();
    void cipher();
    void plainBlockRejectedWhenCipherOn();

    void dpiButtonReportsOnEventInterface();
    void readBlocksAndTimesOut();
    void unplugFailsHandlesAndReplugGetsNewPaths();
    void bootloaderEntryHookMayUnplug();

    void failNthCall_data();
    void failNthCall();
    void failOpens();
    void stallPayloadAndShortAnswer();
    void injectedFaultShapesThePayload_data();
    void injectedFaultShapesThePayload();
    void stalledAndSlowAnswersWaitOutsideTheBusLock_data();
    void stalledAndSlowAnswersWaitOutsideTheBusLock();
    void faultNames();
    void logRecordsEveryCall();
    void dumpShowsTables();
};

void TestVirtualMouse::modelsMatchDeviceTable()
{
    const DeviceTable table = readDeviceTable(QString::fromLatin1(deviceTableResource));
    // The table must list the models in the order of their numbers, as the loop uses the model as
    // the index.
    QCOMPARE(table.entries.size(), 2);
    for (int model = 0; model < 2; ++model) {
        const DeviceEntry &e = table.entries[model];
        VirtualMouse mouse(model);
        QCOMPARE(mouse.vendorId(), e.vid);
        QCOMPARE(mouse.productId(), e.pid);
        const auto shown = mouse.interfaces();
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].usagePage, e.usagePage);
        QCOMPARE(shown[0].usage, e.usage);
        QCOMPARE(shown[1].usagePage, e.usagePage2);
        QCOMPARE(shown[1].usage, e.usage2);
        // The length has to agree in three places: the table, the interface shown on the bus, and
        // the mouse.
        QCOMPARE(shown[0].reportLength, int(e.reportLength));
        QCOMPARE(mouse.reportLength(), int(e.reportLength));
    }
}

void TestVirtualMouse::enumerateFiltersAndShowsInterfaces()
{
    VirtualHidBus bus;
    auto first = std::make_shared<VirtualMouse>(0);
    auto second = std::make_shared<VirtualMouse>(1);
    // Done before plugging, so the bus meets this mouse with its event interface alone.
    second->showInterfaces(false, true);
    bus.plug(first);
    bus.plug(second);

    const auto all = bus.enumerate(0, 0);
    // Two interfaces of the first mouse and one of the second.
    QCOMPARE(all.size(), size_t(3));
    // A path holds the number of the plugging, counted from 1, and then the position of the
    // interface.
    QCOMPARE(all[0].path, std::string("virtual:1:0"));
    QCOMPARE(all[1].path, std::string("virtual:1:1"));
    // Positions count the interfaces shown, so the event interface is 0 here although it is 1 on a
    // mouse that shows both.
    QCOMPARE(all[2].path, std::string("virtual:2:0"));

    const auto onlySecond = bus.enumerate(0x1209, 0x0002);
    QCOMPARE(onlySecond.size(), size_t(1));
    QCOMPARE(onlySecond[0].usagePage, uint16_t(0xFF01));
    QCOMPARE(onlySecond[0].usage, uint16_t(0x0001));
    // Zero is a wildcard for each ID by itself: any vendor with product 0x0001 finds both
    // interfaces of the first mouse.
    QCOMPARE(bus.enumerate(0, 0x0001).size(), size_t(2));
    QVERIFY(bus.enumerate(0x1234, 0).empty());

    // The only interface of the second mouse is its event interface: it takes
    // no feature reports.
    QCOMPARE(second->commandInterface(), -1);
    QCOMPARE(second->eventInterface(), 0);
    HidHandle *h = bus.openPath(onlySecond[0].path);
    QVERIFY(h);
    const FeatureReport report = CommandPacket(0x02, {1}).report();
    // Command 02 would select profile 1. The report is refused and the next line shows that the
    // profile did not move.
    QCOMPARE(bus.sendFeatureReport(h, report.data(), report.size()), -1);
    QCOMPARE(second->currentProfile(), uint8_t(0));
    bus.close(h);
}

void TestVirtualMouse::writeCommands_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("payload");
    // The edit is applied to the mouse's starting state, so a row names what its command changes
    // and the rest must stay equal.
    QTest::addColumn<StateEdit>("expect");

    const QByteArray none;
    const QByteArray p128 = pattern(128, 3);
    QTest::newRow("02 current profile") << 0 << block(0x02, {3}) << none
                                        << StateEdit([](MouseState &s) { s.currentProfile = 3; });
    QTest::newRow("03 keyboard option") << 0 << block(0x03, {5, 6, 7, 8}) << none
                                        << StateEdit([](MouseState &s) { s.keyboardOption = {5, 6, 7, 8}; });
    // A keyboard option starting with 1 also sets the report rate from its second byte: 1, 8
    // stores 1 8 0 0 and sets rate 8. The row above starts with 5 and leaves the rate alone.
    QTest::newRow("03 01 rate sets the rate") << 0 << block(0x03, {1, 8}) << none << StateEdit([](MouseState &s) {
        s.keyboardOption = {1, 8, 0, 0};
        s.reportRate = 8;
    });
    QTest::newRow("04 fire data") << 0 << block(0x04, {1, 2, 3, 4, 5}) << none
                                  << StateEdit([](MouseState &s) { s.fireData = {1, 2, 3, 4, 5}; });
    QTest::newRow("0D rgb effect") << 0 << block(0x0D, {2, 3, 4}) << none
                                   << StateEdit([](MouseState &s) { s.rgbEffect = {2, 3, 4}; });
    QTest::newRow("0E xy") << 0 << block(0x0E, {0x10, 0x20}) << none
                           << StateEdit([](MouseState &s) { s.xySensitivity = {0x10, 0x20}; });
    // An unknown opcode with a good checksum is taken and remembered as the last block, but
    // changes no state and does not count as rejected.
    QTest::newRow("05 unknown opcode") << 0 << block(0x05, {1, 2}) << none << StateEdit([](MouseState &) {});

    // The same 128 bytes travel as four reports of 32 on model 0 and two of 64 on model 1, and
    // must end up the same.
    for (int model : {0, 1}) {
        const QByteArray len = model == 0 ? "32" : "64";
        QTest::addRow("0C profile block 4, reports of %s", len.constData())
            << model << block(0x0C, {4, 0x80}) << p128
            << StateEdit([p128](MouseState &s) { s.profiles[4] = toMouseBlock(p128); });
        // The 0x80 in the second argument turns 0D into a page write that waits for payload.
        // Without it, as in the rgb effect row, the arguments are the data.
        QTest::addRow("0D key-matrix page 3, reports of %s", len.constData())
            << model << block(0x0D, {3, 0x80}) << p128
            << StateEdit([p128](MouseState &s) { s.keyMatrixPages[3] = toMouseBlock(p128); });
        QTest::addRow("0F macro slot 12, reports of %s", len.constData())
            << model << block(0x0F, {12, 0x80}) << p128
            << StateEdit([p128](MouseState &s) { s.macroSlots[12] = toMouseBlock(p128); });
    }
    // There are profile blocks 0 to 4. The reports for block 5 are still accepted on the bus, but
    // land nowhere.
    QTest::newRow("0C profile block 5 does not exist") << 0 << block(0x0C, {5, 0x80}) << p128 << StateEdit([](MouseState &) {});
    QTest::newRow("0C without 80 takes no payload") << 0 << block(0x0C, {1}) << p128 << StateEdit([](MouseState &) {});

    const QByteArray c24 = pattern(24, 100);
    const QByteArray c4 = pattern(4, 200);
    const QByteArray c32 = pattern(32, 50);
    // The arguments are the table and the byte count. The block itself, checksum included, is kept
    // in lightingBlocks[0], and the payload goes to the table. On model 1 the 24 bytes arrive in a
    // 64-byte report, whose padding must not be stored.
    QTest::newRow("10 colour type 0, 24 bytes") << 1 << block(0x10, {0, 24}) << c24 << StateEdit([c24](MouseState &s) {
        s.lightingBlocks[0] = toBlock(block(0x10, {0, 24}));
        std::copy(c24.begin(), c24.end(), s.colourTables[0].begin());
    });
    // Four bytes replace the start of the table and the other 20 keep their values.
    QTest::newRow("10 colour type 2, 4 bytes") << 0 << block(0x10, {2, 4}) << c4 << StateEdit([c4](MouseState &s) {
        s.lightingBlocks[0] = toBlock(block(0x10, {2, 4}));
        std::copy(c4.begin(), c4.end(), s.colourTables[2].begin());
    });
    // A table holds 24 bytes, so the last 8 of the 32 announced are dropped and must not run into
    // the next table.
    QTest::newRow("10 colour type 1, 32 bytes keep 24") << 0 << block(0x10, {1, 32}) << c32 << StateEdit([c32](MouseState &s) {
        s.lightingBlocks[0] = toBlock(block(0x10, {1, 32}));
        std::copy_n(c32.begin(), 24, s.colourTables[1].begin());
    });
    const QByteArray dpi = hex("1020304050607080");
    QTest::newRow("11 dpi table") << 0 << block(0x11, {2, 8}) << dpi << StateEdit([dpi](MouseState &s) {
        s.lightingBlocks[1] = toBlock(block(0x11, {2, 8}));
        std::copy(dpi.begin(), dpi.end(), s.dpiTable.begin());
    });
    // The block is kept, but it announces no payload, so the eight bytes sent after it must not
    // reach the DPI table.
    QTest::newRow("11 lighting level takes no payload") << 0 << block(0x11, {7}) << dpi << StateEdit([](MouseState &s) {
        s.lightingBlocks[1] = toBlock(block(0x11, {7}));
    });
}

void TestVirtualMouse::writeCommands()
{
    QFETCH(int, model);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, payload);
    QFETCH(StateEdit, expect);

    Rig rig(model);
    // Taken before the command is sent, so the comparison covers the whole state and also catches
    // a side effect on another table.
    MouseState expected = rig.mouse->state();
    expect(expected);

    QCOMPARE(rig.sendBlock(command), 9);
    QVERIFY(rig.sendPayload(payload));

    const MouseState actual = rig.mouse->state();
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    // Blocks are remembered by opcode, the first byte, in the plain form that was sent.
    QCOMPARE(rig.mouse->lastBlock(uint8_t(command[0])), std::optional(toBlock(command)));
    QCOMPARE(rig.mouse->rejectedBlocks(), 0);
    // A write command must not queue input reports.
    QVERIFY(rig.pendingInput(rig.command).isEmpty());
}

void TestVirtualMouse::queries_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<StateEdit>("preset");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<QByteArray>>("input");

    const StateEdit nothing = [](MouseState &) {};
    const QByteArray profile = pattern(128, 9);
    const StateEdit withProfile2 = [profile](MouseState &s) { s.profiles[2] = toMouseBlock(profile); };
    const StateEdit withColours = [](MouseState &s) {
        const QByteArray c = pattern(24, 1);
        std::copy(c.begin(), c.end(), s.colourTables[0].begin());
        std::copy(c.begin(), c.end(), s.colourTables[2].begin());
    };

    // The answer to the challenge repeats the four bytes but ends in 0, where the other queries
    // put a checksum.
    QTest::newRow("00 echoes the challenge") << 0 << nothing << block(0x00, {0x11, 0x22, 0x33, 0x44})
                                             << hex("000011223344000000") << QList<QByteArray>();
    // Answers follow the checksum rule of the commands: 0x81 + 0x08 = 0x89, and 0xFF - 0x89 =
    // 0x76.
    QTest::newRow("81 report rate") << 0 << StateEdit([](MouseState &s) { s.reportRate = 8; }) << block(0x81, {})
                                    << hex("008108000000000076") << QList<QByteArray>();
    QTest::newRow("83 keyboard option") << 0 << StateEdit([](MouseState &s) { s.keyboardOption = {1, 2, 3, 4}; })
                                        << block(0x83, {}) << hex("008301020304000072") << QList<QByteArray>();
    QTest::newRow("8A no bootloader entry") << 0 << nothing << block(0x8A, {}) << hex("008A00000000000075") << QList<QByteArray>();
    QTest::newRow("8B dpi stage") << 0 << StateEdit([](MouseState &s) { s.dpiStage = 3; }) << block(0x8B, {})
                                  << hex("008B03000000000071") << QList<QByteArray>();
    QTest::newRow("8D rgb effect") << 0 << StateEdit([](MouseState &s) { s.rgbEffect = {5, 6, 7}; }) << block(0x8D, {})
                                   << hex("008D05060700000060") << QList<QByteArray>();
    // The feature answer repeats just the opcode and the index. The 128 bytes follow as input
    // reports, four of 32 here and two of 64 in the next row.
    QTest::newRow("8C profile 2, reports of 32")
        << 0 << withProfile2 << block(0x8C, {2}) << hex("008C02000000000071")
        << QList<QByteArray>{profile.mid(0, 32), profile.mid(32, 32), profile.mid(64, 32), profile.mid(96, 32)};
    QTest::newRow("8C profile 2, reports of 64") << 1 << withProfile2 << block(0x8C, {2}) << hex("008C02000000000071")
                                                 << QList<QByteArray>{profile.mid(0, 64), profile.mid(64, 64)};
    // A block that does not exist still brings its full number of reports, filled with zeros, so a
    // host waiting for 128 bytes is not left hanging.
    QTest::newRow("8C profile 5 reads zeros") << 0 << withProfile2 << block(0x8C, {5}) << hex("008C0500000000006E")
                                              << QList<QByteArray>(4, QByteArray(32, 0));
    // The table's 24 bytes are padded with 40 zeros to one 64-byte report.
    QTest::newRow("90 colour type 0, 24 bytes") << 1 << withColours << block(0x90, {0}) << hex("00900000000000006F")
                                                << QList<QByteArray>{pattern(24, 1) + QByteArray(40, 0)};
    // The preset fills 24 bytes of this table, but type 2 is read as four bytes. The other 28 of
    // the report are zeros.
    QTest::newRow("90 colour type 2, 4 bytes") << 0 << withColours << block(0x90, {2}) << hex("00900200000000006D")
                                               << QList<QByteArray>{pattern(4, 1) + QByteArray(28, 0)};
    // After a command that is no query a feature read still succeeds and returns nine zeros, not
    // the answer to some earlier query.
    QTest::newRow("03 is no query: cleared answer") << 0 << nothing << block(0x03, {1, 2}) << QByteArray(9, 0)
                                                    << QList<QByteArray>();
}

void TestVirtualMouse::queries()
{
    QFETCH(int, model);
    QFETCH(StateEdit, preset);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, answer);
    QFETCH(QList<QByteArray>, input);

    Rig rig(model);
    MouseState state = rig.mouse->state();
    preset(state);
    // Sets the preset directly on the mouse, so a query is tested without relying on the write
    // commands.
    rig.mouse->setState(state);

    QCOMPARE(rig.sendBlock(query), 9);
    QCOMPARE(rig.answer().toHex(' '), answer.toHex(' '));
    QCOMPARE(rig.answer().toHex(' '), answer.toHex(' '));  // reading again gives the same answer
    // Compares number, order and size of the reports, so a surplus one fails as well.
    QCOMPARE(rig.pendingInput(rig.command), input);
}

void TestVirtualMouse::nextBlockDropsWhatIsUnfinished()
{
    Rig rig(0);
    const QByteArray first = pattern(128, 1);

    // A profile block cut off after two of its four reports.
    QCOMPARE(rig.sendBlock(block(0x0C, {1, 0x80})), 9);
    // Two reports of 32 bytes, half of what the block needs.
    QVERIFY(rig.sendPayload(first.left(64)));
    // The lighting command announces payload it never sends.
    QCOMPARE(rig.sendBlock(block(0x10, {3, 5})), 9);
    // Replaces the unfinished lighting command and announces no bytes itself, so the payload sent
    // next has no taker.
    QCOMPARE(rig.sendBlock(block(0x11, {2})), 9);
    QVERIFY(rig.sendPayload(pattern(64, 2)));  // nobody waits for it any more
    // A block is stored only once its last report is in. The two that arrived before the
    // interruption leave no trace.
    QCOMPARE(rig.mouse->profileBlock(1), MouseBlock{});
    QCOMPARE(rig.mouse->colourTable(3), ColourTable{});
    QCOMPARE(rig.mouse->dpiTable(), (std::array<uint8_t, 8>{}));

    // A profile read whose input reports are not read before the next block.
    QCOMPARE(rig.sendBlock(block(0x8C, {0})), 9);
    // A new block also empties the input queue, or a host could take the old profile's reports for
    // the answer to its next query.
    QCOMPARE(rig.sendBlock(block(0x8B, {})), 9);
    QCOMPARE(rig.answer(), hex("008B01000000000073"));
    QVERIFY(rig.pendingInput(rig.command).isEmpty());

    // The next complete transfer still lands.
    QCOMPARE(rig.sendBlock(block(0x0C, {1, 0x80})), 9);
    // The count starts afresh: four new reports fill the block, with nothing carried over from the
    // two sent earlier.
    QVERIFY(rig.sendPayload(first));
    QCOMPARE(rig.mouse->profileBlock(1), toMouseBlock(first));
}

void TestVirtualMouse::wrongChecksumChangesNothing()
{
    Rig rig(0);
    // A query whose answer and payload are waiting, and a payload half sent.
    QCOMPARE(rig.sendBlock(block(0x8C, {0})), 9);
    QCOMPARE(rig.sendBlock(block(0x0F, {1, 0x80})), 9);
    QVERIFY(rig.sendPayload(pattern(64, 4)));
    const MouseState before = rig.mouse->state();

    QByteArray bad = block(0x02, {4});
    // The sum of 0x02 and 0x04 gives the checksum 0xF9, and this makes it 0xFA.
    bad[7] = char(bad[7] + 1);
    QCOMPARE(rig.sendBlock(bad), 9);  // the transfer itself succeeds
    QCOMPARE(rig.mouse->rejectedBlocks(), 1);
    QCOMPARE(rig.mouse->state(), before);
    // A rejected block is not remembered as the last block of its opcode.
    QCOMPARE(rig.mouse->lastBlock(0x02), std::nullopt);
    // The bad block clears the waiting answer, so a read yields zeros and not an old result.
    QCOMPARE(rig.answer(), QByteArray(9, 0));

    QVERIFY(rig.sendPayload(pattern(64, 5)));  // the rest of the macro is dropped
    // A macro slot that was not written is absent, whereas an unwritten profile block reads as
    // zeros.
    QCOMPARE(rig.mouse->macroSlot(1), std::nullopt);
}

void TestVirtualMouse::cipher_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<bool>("enciphered");
    // Eight bytes without the report ID, as compared after deciphering.
    QTest::addColumn<QByteArray>("plainAnswer");

    QTest::newRow("challenge") << block(0x00, {0x11, 0x22, 0x33, 0x44}) << true << hex("0011223344000000");
    QTest::newRow("zero challenge answers eight zeros") << block(0x00, {}) << true << hex("0000000000000000");
    // The challenge is understood even when sent plain while the cipher is on, unlike the 02 block
    // in plainBlockRejectedWhenCipherOn. Its answer is enciphered all the same, so this host can
    // tell that it needs the code.
    QTest::newRow("plain challenge of a host without the code") << block(0x00, {}) << false << hex("0000000000000000");
    QTest::newRow("dpi stage") << block(0x8B, {}) << true << hex("8B01000000000073");
}

void TestVirtualMouse::cipher()
{
    QFETCH(QByteArray, query);
    QFETCH(bool, enciphered);
    QFETCH(QByteArray, plainAnswer);

    Rig rig(0);
    rig.mouse->setCipher(true, secret);
    QCOMPARE(rig.sendBlock(query, enciphered), 9);
    const QByteArray answer = rig.answer();
    QCOMPARE(answer.size(), 9);
    CommandBlock received = toBlock(answer.mid(1));
    // Without this check, a mouse that ignored the cipher setting would go unnoticed until the
    // deciphering below, with a less telling message.
    QVERIFY(bytes(received) != plainAnswer);  // it travels enciphered
    PacketCipher::decipher(received.data(), cipherCode().data());
    QCOMPARE(bytes(received).toHex(' '), plainAnswer.toHex(' '));
    // The mouse remembers the deciphered block, so this holds for the enciphered and the plain row
    // alike.
    QCOMPARE(rig.mouse->lastBlock(uint8_t(query[0])), std::optional(toBlock(query)));

    // Writes are deciphered before they act; a query with payload answers plain.
    QCOMPARE(rig.sendBlock(block(0x0C, {0, 0x80}), true), 9);
    // Payload reports are sent plain even with the cipher on; just the command block before them
    // is enciphered.
    QVERIFY(rig.sendPayload(pattern(128, 6)));
    QCOMPARE(rig.sendBlock(block(0x8C, {0}), true), 9);
    QCOMPARE(rig.answer(), hex("008C00000000000073"));
    // The four reports joined give the payload back unchanged, so it was neither deciphered on the
    // way in nor enciphered on the way out.
    QCOMPARE(rig.pendingInput(rig.command).join(), pattern(128, 6));
    QCOMPARE(rig.mouse->rejectedBlocks(), 0);
}

void TestVirtualMouse::plainBlockRejectedWhenCipherOn()
{
    Rig rig(0);
    rig.mouse->setCipher(true, secret);
    QCOMPARE(rig.sendBlock(block(0x02, {4})), 9);
    // The transfer succeeded with 9, so this counter is where a host's missing cipher becomes
    // visible.
    QCOMPARE(rig.mouse->rejectedBlocks(), 1);
    QCOMPARE(rig.mouse->currentProfile(), uint8_t(0));

    rig.mouse->setCipher(false, {});
    // The very same bytes take effect once the cipher is off, so the cipher setting was what stood
    // in their way.
    QCOMPARE(rig.sendBlock(block(0x02, {4})), 9);
    QCOMPARE(rig.mouse->currentProfile(), uint8_t(4));
}

void TestVirtualMouse::dpiButtonReportsOnEventInterface()
{
    Rig rig(1);
    HidHandle *event = rig.open(rig.mouse->eventInterface());
    QVERIFY(event);

    rig.mouse->pressDpiButton(5);
    uint8_t buffer[4] = {};
    QCOMPARE(rig.bus.readTimeout(event, buffer, sizeof buffer, 1000), 4);
    // 06 07 00 and then the stage, the same layout on both models.
    QCOMPARE(bytes(buffer, 4), hex("06070005"));
    QCOMPARE(rig.mouse->dpiStage(), uint8_t(5));
    // A press must not mix with the reports of a query, which arrive on the command interface.
    QVERIFY(rig.pendingInput(rig.command).isEmpty());

    // The queue belongs to the interface: a report survives reopening.
    rig.mouse->pressDpiButton(2);
    // Closed with the report for stage 2 still unread.
    rig.bus.close(event);
    event = rig.open(rig.mouse->eventInterface());
    QCOMPARE(rig.pendingInput(event), QList<QByteArray>{hex("06070002")});
    rig.bus.close(event);

    // Without an event interface the stage still changes.
    VirtualHidBus bus;
    auto commandOnly = std::make_shared<VirtualMouse>(0);
    // Shows the command interface alone, so a press has nowhere to queue its report.
    commandOnly->showInterfaces(true, false);
    bus.plug(commandOnly);
    commandOnly->pressDpiButton(7);
    QCOMPARE(commandOnly->dpiStage(), uint8_t(7));
    QCOMPARE(bus.enumerate(0, 0).size(), size_t(1));
}

void TestVirtualMouse::readBlocksAndTimesOut()
{
    Rig rig(0);
    HidHandle *event = rig.open(rig.mouse->eventInterface());
    uint8_t small[2] = {};
    // A time-out is no error: the result is 0, while -1 is kept for failures.
    QCOMPARE(rig.bus.readTimeout(event, small, sizeof small, 20), 0);

    // Runs on a second thread because read() blocks, and this thread has to press the button that
    // ends the wait.
    auto reader = std::async(std::launch::async, [&] { return rig.bus.read(event, small, sizeof small); });
    // Still waiting after 100 ms, so read() neither returned at once nor kept the earlier time-out
    // of 20 ms.
    QCOMPARE(reader.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    rig.mouse->pressDpiButton(3);
    QCOMPARE(reader.get(), 2);  // truncated to the buffer
    QCOMPARE(bytes(small, 2), hex("0607"));

    QCOMPARE(rig.bus.setNonblocking(event, 1), 0);
    // In nonblocking mode an empty queue gives 0 at once. It is empty because the two bytes that
    // did not fit went away with their report and do not come back as a second one.
    QCOMPARE(rig.bus.read(event, small, sizeof small), 0);
    rig.bus.close(event);
}

void TestVirtualMouse::unplugFailsHandlesAndReplugGetsNewPaths()
{
    Rig rig(0);
    int notifications = 0;
    bool lockFreeInListener = true;
    // Keeps the futures beyond the listener. The destructor of a future from std::async waits for
    // its thread, so a local one would hang inside the listener if the lock were held.
    std::vector<std::future<int>> probes;
    rig.bus.setPlugListener([&] {
        ++notifications;
        // Calls the bus from another thread while the listener runs. If the bus still held its
        // lock, this call could not finish and the five-second wait would expire.
        probes.push_back(std::async(std::launch::async, [&] { return rig.bus.openHandles(); }));
        if (probes.back().wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            lockFreeInListener = false;
    });

    const auto before = rig.bus.enumerate(0, 0);
    HidHandle *event = rig.open(rig.mouse->eventInterface());
    uint8_t buffer[4];
    // Leaves a read blocked on the event interface, the case in which unplugging has to wake a
    // waiting thread.
    auto reader = std::async(std::launch::async, [&] { return rig.bus.read(event, buffer, sizeof buffer); });
    QCOMPARE(reader.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);  // blocked in read

    rig.bus.unplug(rig.mouse);
    const bool woken = reader.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!woken)
        rig.bus.close(event);  // lets the reader go, so that the failure is reported
    QVERIFY2(woken, "unplugging must end a blocked read");
    // The woken read reports failure, not the 0 of a time-out.
    QCOMPARE(reader.get(), -1);
    QCOMPARE(notifications, 1);
    QVERIFY(!rig.bus.isPlugged(rig.mouse.get()));
    QCOMPARE(rig.sendBlock(block(0x02, {1})), -1);
    // An error on an open handle is kept with that handle. A failed open has no handle, so its
    // text is asked for with nullptr below.
    QVERIFY(!rig.bus.lastError(rig.command).empty());
    QCOMPARE(rig.answer(), QByteArray("failed"));
    QVERIFY(rig.bus.enumerate(0, 0).empty());
    // The path from before the unplugging leads nowhere.
    QCOMPARE(rig.bus.openPath(before[0].path), nullptr);
    QVERIFY(!rig.bus.lastError(nullptr).empty());

    rig.bus.plug(rig.mouse);
    QCOMPARE(notifications, 2);
    const auto after = rig.bus.enumerate(0, 0);
    QCOMPARE(after.size(), size_t(2));
    // Plugging the same mouse object in again gives it new paths, so a stale path cannot reach it
    // by accident.
    QVERIFY(after[0].path != before[0].path && after[1].path != before[1].path);
    QCOMPARE(rig.sendBlock(block(0x02, {1})), -1);  // the old handle stays dead
    // The block sent on the dead handle did not get through, although the same mouse is back on
    // the bus.
    QCOMPARE(rig.mouse->currentProfile(), uint8_t(0));

    HidHandle *fresh = rig.bus.openPath(after[0].path);
    QVERIFY(fresh);
    const FeatureReport report = CommandPacket(0x02, {1}).report();
    QCOMPARE(rig.bus.sendFeatureReport(fresh, report.data(), report.size()), 9);
    QCOMPARE(rig.mouse->currentProfile(), uint8_t(1));

    rig.bus.close(fresh);
    rig.bus.close(event);
    rig.bus.close(rig.command);
    // Keeps the destructor of the rig from closing the handle a second time.
    rig.command = nullptr;
    QCOMPARE(rig.bus.openHandles(), 0);
    // Counts successful opens: the command handle, event and fresh. The failed attempt with the
    // old path is not among them, and closing does not lower the number.
    QCOMPARE(rig.bus.openCount(), 3);
    QVERIFY(lockFreeInListener);
}

void TestVirtualMouse::bootloaderEntryHookMayUnplug()
{
    Rig rig(0);
    int calls = 0;
    int notifications = 0;
    rig.bus.setPlugListener([&] { ++notifications; });
    // Runs inside sendFeatureReport(), so the bus has to stand being unplugged from within its own
    // call. The notice to the listener must wait until that call is over.
    rig.mouse->onBootloaderEntry = [&](VirtualMouse &mouse) {
        ++calls;
        mouse.setFirmware({1, 2, 3});
        rig.bus.unplug(&mouse);
        QCOMPARE(notifications, 0);  // announced only once the bus call is over
    };

    const auto &code = VirtualMouse::bootloaderEntryCode;
    // Six code bytes fill the block between opcode and checksum. With one bit of the last byte
    // flipped the block is still valid, but the hook must not run.
    QCOMPARE(rig.sendBlock(block(0x0A, {code[0], code[1], code[2], code[3], code[4], uint8_t(code[5] ^ 1)})), 9);
    QCOMPARE(calls, 0);
    QCOMPARE(rig.sendBlock(block(0x8A, {})), 9);
    QCOMPARE(rig.answer(), hex("008A00000000000075"));

    QCOMPARE(rig.sendBlock(block(0x0A, {code[0], code[1], code[2], code[3], code[4], code[5]})), 9);
    // The hook has run by the time the send returns, and that send still reports 9 although the
    // mouse was unplugged on the way.
    QCOMPARE(calls, 1);
    QCOMPARE(notifications, 1);
    QVERIFY(rig.mouse->bootloaderEntryRequested());
    QCOMPARE(rig.mouse->firmware(), (std::vector<uint8_t>{1, 2, 3}));
    QVERIFY(!rig.bus.isPlugged(rig.mouse.get()));

    rig.bus.plug(rig.mouse);
    rig.bus.close(rig.command);
    // The old handle is dead after the replug, so a new one takes its place, which the rig then
    // closes.
    rig.command = rig.open(0);
    QCOMPARE(rig.sendBlock(block(0x8A, {})), 9);
    // The request outlives the replug and shows as FF. The checksum uses the low byte of the sum:
    // 0x8A + 0xFF = 0x189, and 0xFF - 0x89 = 0x76.
    QCOMPARE(rig.answer(), hex("008AFF000000000076"));
}

void TestVirtualMouse::failNthCall_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("results");

    // The sequence: feature report 0C, four output reports, feature report 8B,
    // feature read. Results of the calls in that order.
    QTest::newRow("first write") << "write" << 1 << QList<int>{9, -1, 33, 33, 33, 9, 9};
    // A good write returns 33, the 32 bytes of data and the report ID. The failed call is -1 and
    // the calls after it go on as usual.
    QTest::newRow("fourth write") << "write" << 4 << QList<int>{9, 33, 33, 33, -1, 9, 9};
    QTest::newRow("zero arms nothing") << "write" << 0 << QList<int>{9, 33, 33, 33, 33, 9, 9};
    // The second feature report is the 8B query. The read after it still returns nine bytes, but
    // the mouse has not seen that query.
    QTest::newRow("second feature report") << "send" << 2 << QList<int>{9, 33, 33, 33, 33, -1, 9};
    QTest::newRow("first feature read") << "get" << 1 << QList<int>{9, 33, 33, 33, 33, 9, -1};
}

void TestVirtualMouse::failNthCall()
{
    QFETCH(QString, kind);
    QFETCH(int, n);
    QFETCH(QList<int>, results);

    Rig rig(0);
    // Arms one kind of call, so the n counts calls of that kind: the fourth write is the fifth
    // call of the sequence.
    if (kind == "write")
        rig.bus.failNthWrite(n);
    else if (kind == "send")
        rig.bus.failNthSendFeature(n);
    else
        rig.bus.failNthGetFeature(n);

    // Gathers the results and compares them at the end, so one run shows the whole sequence and
    // not just its first failure.
    QList<int> actual;
    const QByteArray payload = pattern(128, 8);
    actual << rig.sendBlock(block(0x0C, {0, 0x80}));
    for (int i = 0; i < 4; ++i) {
        std::array<uint8_t, 33> report{};
        std::copy_n(payload.constData() + 32 * i, 32, report.begin() + 1);
        actual << rig.bus.write(rig.command, report.data(), report.size());
    }
    actual << rig.sendBlock(block(0x8B, {}));
    FeatureReport answer{};
    actual << rig.bus.getFeatureReport(rig.command, answer.data(), answer.size());
    QCOMPARE(actual, results);

    // A failed call never reaches the mouse: a lost payload report leaves the
    // block incomplete, a lost feature report leaves the previous answer out.
    const bool allDelivered = !results.mid(0, 5).contains(-1);
    // One of four reports missing keeps the block from being complete, so even the three that
    // arrived are not stored.
    QCOMPARE(rig.mouse->profileBlock(0) == toMouseBlock(payload), allDelivered);
    QCOMPARE(rig.mouse->lastBlock(0x8B).has_value(), results[5] != -1);
    const int failures = int(results.count(-1));
    // A failed call is logged too, marked as failed, so the marks must add up to the -1 results.
    int logged = 0;
    for (const auto &e : rig.bus.log())
        logged += e.failed;
    QCOMPARE(logged, failures);
    if (failures)
        QVERIFY(!rig.bus.lastError(rig.command).empty());

    // One shot: the same call succeeds afterwards.
    QCOMPARE(rig.sendBlock(block(0x8B, {})), 9);
    QCOMPARE(rig.answer().size(), 9);
    std::array<uint8_t, 33> report{};
    QCOMPARE(rig.bus.write(rig.command, report.data(), report.size()), 33);
}

void TestVirtualMouse::failOpens()
{
    Rig rig(0);
    const auto found = rig.bus.enumerate(0, 0);
    // Stays in force until switched off, unlike the failNth settings, which act once.
    rig.bus.failOpens(true);
    QCOMPARE(rig.bus.openPath(found[0].path), nullptr);
    QVERIFY(!rig.bus.lastError(nullptr).empty());
    rig.bus.failOpens(false);
    HidHandle *h = rig.bus.openPath(found[1].path);
    QVERIFY(h);
    QCOMPARE(rig.bus.openCount(), 2);  // the rig's own open and this one
    rig.bus.close(h);
    // Refused paths: an interface the mouse does not have, a device that was not plugged in, and a
    // valid path with a character left over.
    QCOMPARE(rig.bus.openPath("virtual:1:2"), nullptr);
    QCOMPARE(rig.bus.openPath("virtual:9:0"), nullptr);
    QCOMPARE(rig.bus.openPath("virtual:1:0x"), nullptr);
}

void TestVirtualMouse::stallPayloadAndShortAnswer()
{
    Rig rig(0);
    // The feature answer comes as usual and the input reports stay away, so a host that trusts the
    // answer alone would wait for them.
    rig.mouse->stallPayload(true);
    QCOMPARE(rig.sendBlock(block(0x8C, {0})), 9);
    QCOMPARE(rig.answer(), hex("008C00000000000073"));
    QVERIFY(rig.pendingInput(rig.command).isEmpty());
    rig.mouse->stallPayload(false);

    rig.mouse->shortAnswer(true);
    QCOMPARE(rig.sendBlock(block(0x00, {1, 2, 3, 4})), 9);
    FeatureReport answer;
    // Fills the buffer with a value the answer does not contain, which shows that the four bytes
    // after the short answer were not touched.
    answer.fill(0xEE);
    answer[0] = 0x00;
    // Five of nine bytes: the report ID, the opcode and the first three bytes of the challenge.
    QCOMPARE(rig.bus.getFeatureReport(rig.command, answer.data(), answer.size()), 5);
    QCOMPARE(bytes(answer), hex("0000010203EEEEEEEE"));
}

// Lets the enumeration be a column type. It stands at global scope and ahead of the table that
// uses it.
Q_DECLARE_METATYPE(MouseFault)

// What the host reads of a profile (0x8C) with each fault: the 128 bytes
// counting from 0x40, cut into input reports of the report length.
void TestVirtualMouse::injectedFaultShapesThePayload_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<MouseFault>("fault");
    QTest::addColumn<QList<int>>("chunks");  // which report-length chunks arrive, in order
    QTest::addColumn<int>("size");           // bytes of each input report
    QTest::addColumn<int>("answerSize");     // bytes of the feature answer

    QTest::newRow("none, model 0") << 0 << MouseFault::None << QList<int>{0, 1, 2, 3} << 32 << 9;
    QTest::newRow("none, model 1") << 1 << MouseFault::None << QList<int>{0, 1} << 64 << 9;
    QTest::newRow("no payload") << 0 << MouseFault::NoPayload << QList<int>{} << 32 << 9;
    // Reports are cut to half their length, 32 to 16 and 64 to 32 in the next row, and the feature
    // answer to five bytes.
    QTest::newRow("short, model 0") << 0 << MouseFault::ShortReports << QList<int>{0, 1, 2, 3} << 16 << 5;
    QTest::newRow("short, model 1") << 1 << MouseFault::ShortReports << QList<int>{0, 1} << 32 << 5;
    // The full 32 bytes come first, with 16 more behind them.
    QTest::newRow("long, model 0") << 0 << MouseFault::LongReports << QList<int>{0, 1, 2, 3} << 48 << 9;
    // Every second report is lost: of chunks 0 to 3, 0 and 2 arrive. Model 1 has two chunks and
    // keeps the first.
    QTest::newRow("dropped, model 0") << 0 << MouseFault::DroppedReports << QList<int>{0, 2} << 32 << 9;
    QTest::newRow("dropped, model 1") << 1 << MouseFault::DroppedReports << QList<int>{0} << 64 << 9;
}

void TestVirtualMouse::injectedFaultShapesThePayload()
{
    QFETCH(int, model);
    QFETCH(MouseFault, fault);
    QFETCH(QList<int>, chunks);
    QFETCH(int, size);
    QFETCH(int, answerSize);

    Rig rig(model);
    MouseBlock stored;
    // The values run from 0x40 to 0xBF without wrapping, so a byte tells its own position in the
    // block.
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = uint8_t(0x40 + i);
    rig.mouse->setProfileBlock(3, stored);
    rig.mouse->injectFault(fault);
    QCOMPARE(rig.mouse->fault(), fault);
    QCOMPARE(rig.sendBlock(block(0x8C, {3})), 9);
    // A short answer is the beginning of the normal one: 00 8C 03 00 00.
    QCOMPARE(rig.answer(), hex("008C03000000000070").left(answerSize));

    const int length = rig.mouse->reportLength();
    QList<QByteArray> expected;
    for (int chunk : chunks) {
        // Chunks keep their place in the block whatever the fault does: chunk 2 of model 0 starts
        // at byte 64, value 0x80. Cutting to size shortens the short reports and leaves the others
        // whole.
        QByteArray report = bytes(stored.data() + chunk * length, size_t(length)).left(size);
        // The surplus bytes of a long report are 0xEE, 16 of them on model 0 (48 - 32).
        if (fault == MouseFault::LongReports)
            report += QByteArray(size - length, char(0xEE));
        expected << report;
    }
    QCOMPARE(rig.pendingInput(rig.command), expected);
}

// A stalled answer fails after the time given, a slow one arrives after it
// intact; meanwhile the bus serves other calls (the event interface here).
void TestVirtualMouse::stalledAndSlowAnswersWaitOutsideTheBusLock_data()
{
    QTest::addColumn<MouseFault>("fault");
    QTest::addColumn<QByteArray>("answer");
    // The text Rig::answer() returns when the bus reports an error.
    QTest::newRow("stalled") << MouseFault::StalledAnswer << QByteArray("failed");
    // Report rate 3 with its checksum, 0xFF - (0x81 + 0x03) = 0x7B: late, but whole.
    QTest::newRow("slow") << MouseFault::SlowAnswer << hex("00810300000000007B");
}

void TestVirtualMouse::stalledAndSlowAnswersWaitOutsideTheBusLock()
{
    QFETCH(MouseFault, fault);
    QFETCH(QByteArray, answer);
    // Has to leave room for the 50 ms pause and the event read of up to 100 ms below, both of
    // which must end before the answer does.
    constexpr int waitMs = 400;
    Rig rig(0);
    rig.mouse->setReportRate(3);
    rig.mouse->injectFault(fault, waitMs);
    QCOMPARE(rig.sendBlock(block(0x81, {})), 9);

    QElapsedTimer timer;
    timer.start();
    // The answer is awaited on another thread. The timer started before it, so the lower bound
    // checked at the end holds even if that thread starts late.
    auto reply = std::async(std::launch::async, [&] { return rig.answer(); });
    // While the answer waits, a DPI press reaches the host on the event interface.
    QTest::qWait(50);
    rig.mouse->pressDpiButton(2);
    HidHandle *event = rig.bus.openPath(rig.bus.enumerate(0, 0).at(1).path);
    QVERIFY(event);
    uint8_t report[4] = {};
    QCOMPARE(rig.bus.readTimeout(event, report, sizeof report, 100), 4);
    // Opening, enumerating and reading all ended within the wait. Had the delayed read kept the
    // bus locked, they would have been held up until it was over.
    QVERIFY(timer.elapsed() < waitMs);
    rig.bus.close(event);

    QCOMPARE(reply.get(), answer);
    QVERIFY(timer.elapsed() >= waitMs);

    // Slow payload: nothing until the wait is over, then all of it.
    if (fault == MouseFault::SlowAnswer) {
        // The delay applies to the input reports as well as to the feature answer. This query does
        // not read its answer, it goes straight for the payload.
        QCOMPARE(rig.sendBlock(block(0x8C, {0})), 9);
        uint8_t buffer[33];
        QCOMPARE(rig.bus.readTimeout(rig.command, buffer, sizeof buffer, 0), 0);
        QElapsedTimer slow;
        slow.start();
        // Waits up to twice the delay, so a slow machine does not turn a late report into a
        // time-out.
        QCOMPARE(rig.bus.readTimeout(rig.command, buffer, sizeof buffer, 2 * waitMs), 32);
        // This timer starts after the query was sent, so part of the delay may have gone by
        // already. Half of it is enough to show that the report did not come at once.
        QVERIFY(slow.elapsed() >= waitMs / 2);
    }
}

void TestVirtualMouse::faultNames()
{
    // Name and fault must lead back to each other, or the control command could set another fault
    // than the one it names.
    for (MouseFault fault : {MouseFault::None, MouseFault::StalledAnswer, MouseFault::NoPayload, MouseFault::ShortReports,
                             MouseFault::LongReports, MouseFault::DroppedReports, MouseFault::SlowAnswer})
        QCOMPARE(VirtualMouse::faultNamed(VirtualMouse::faultName(fault)), std::optional(fault));
    // Names have to match exactly: stall is known, stalled is not.
    QCOMPARE(VirtualMouse::faultNamed("stalled"), std::nullopt);
    QCOMPARE(VirtualMouse::faultName(MouseFault::DroppedReports), std::string("drop"));
}

void TestVirtualMouse::logRecordsEveryCall()
{
    Rig rig(1);
    HidHandle *event = rig.open(rig.mouse->eventInterface());
    // Clears the log after the handles are open, so the five calls below are its whole content.
    rig.bus.clearLog();
    const auto start = std::chrono::steady_clock::now();

    QCOMPARE(rig.sendBlock(block(0x8B, {})), 9);
    QCOMPARE(rig.answer().size(), 9);
    std::array<uint8_t, 65> output{};
    // A marker behind the report ID, to tell the logged output report from an empty one.
    output[1] = 0xAB;
    QCOMPARE(rig.bus.write(rig.command, output.data(), output.size()), 65);
    // The press itself makes no entry. The input report enters the log when the host reads it.
    rig.mouse->pressDpiButton(4);
    uint8_t buffer[4];
    QCOMPARE(rig.bus.readTimeout(event, buffer, 4, 1000), 4);
    rig.bus.failNthSendFeature(1);
    QCOMPARE(rig.sendBlock(block(0x02, {1})), -1);

    const auto log = rig.bus.log();
    QCOMPARE(log.size(), size_t(5));
    const ReportKind kinds[] = {ReportKind::SetFeature, ReportKind::GetFeature, ReportKind::Output, ReportKind::Input,
                                ReportKind::SetFeature};
    // The bytes as they crossed the bus, report ID included except for the input report. The
    // failed send is listed with the bytes it tried to send.
    const QByteArray sent[] = {hex("008B00000000000074"), hex("008B01000000000073"), bytes(output), hex("06070004"),
                               hex("0002010000000000FC")};
    auto previous = start;
    for (size_t i = 0; i < log.size(); ++i) {
        QCOMPARE(log[i].kind, kinds[i]);
        QCOMPARE(bytes(log[i].bytes).toHex(' '), sent[i].toHex(' '));
        QCOMPARE(log[i].failed, i == 4);
        QCOMPARE(log[i].vendorId, uint16_t(0x1209));
        QCOMPARE(log[i].productId, uint16_t(0x0002));
        // Entry 3 is the read on the event interface; the others used the command interface of
        // model 1.
        QCOMPARE(log[i].usage, uint16_t(i == 3 ? 0x0001 : 0xFF00));
        // Entries are in the order of the calls, on the same steady clock as start.
        QVERIFY(log[i].time >= previous);
        previous = log[i].time;
    }
    rig.bus.close(event);
}

void TestVirtualMouse::dumpShowsTables()
{
    VirtualMouse mouse(1);
    mouse.setProfileBlock(1, toMouseBlock(pattern(128, 0)));
    mouse.setMacroSlot(12, toMouseBlock(pattern(128, 1)));
    mouse.setReportRate(4);
    const std::string dump = mouse.dumpState();
    QVERIFY(dump.find("vid 1209 pid 0002") != std::string::npos);
    QVERIFY(dump.find("report rate: 04\n") != std::string::npos);
    // Rows show 16 bytes behind their offset in hex. The pattern with seed 0 counts up by 7, so
    // the row ends at 15 * 7 = 105 = 0x69.
    QVERIFY(dump.find("profile block 1:\n  00: 00 07 0E 15 1C 23 2A 31 38 3F 46 4D 54 5B 62 69\n") != std::string::npos);
    // The slot number is printed in hex, so slot 12 appears as 0C.
    QVERIFY(dump.find("macro slot 0C:\n  00: 01 08 0F") != std::string::npos);
    // Pages that were not written are left out of the dump.
    QVERIFY(dump.find("key matrix page") == std::string::npos);
}

// Supplies main() with an application object that needs no display, which is enough for the event
// loop behind QTest::qWait().
QTEST_GUILESS_MAIN(TestVirtualMouse)
#include "tst_virtualmouse.moc"
