// Every command slot against the virtual mouse: the exact block on the wire,
// how its payload is cut into reports, and what the mouse ends up storing.

#include "support/LinkFixture.h"

#include <QTest>

#include <functional>

using support::LinkFixture;
using support::countingBlock;

using Command = std::function<void(Hid_Thread &)>;
using Check = std::function<bool(const VirtualMouse &)>;
// Lets QVariant, and so the test table's columns, hold these std::function types.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Check)

namespace {
// Holds 1 to 128, no value twice, so a swapped, repeated or missing report changes the comparison.
MouseBlock block128 = countingBlock(1);
// Byte i is 0xC0 + i, which makes the checks below easy to follow: index 3 holds 0xC3 and index 23
// holds 0xD7.
uint8_t colours[24] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB,
                       0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7};
// The "dpi table" row spells out the same eight values in its check, so both have to be changed
// together.
uint8_t dpiCodes[8] = {8, 16, 32, 64, 128, 0, 64, 4};

// Payload reports as sent: report ID, data, zero fill to the report length.
QStringList payloadReports(const uint8_t *data, int len, int reportLength)
{
    QStringList out;
    // A payload shorter than a report goes out as one report. 128 bytes make four reports at
    // length 32 and two at length 64; 4 bytes make one, filled up with zeros. With a length of
    // zero the loop isn't entered, so the zero chunk does no harm.
    const int chunk = std::min(len, reportLength);
    for (int offset = 0; offset < len; offset += chunk) {
        // One byte longer than the report length: index 0 keeps the report ID 0 and the data
        // starts at index 1.
        std::vector<uint8_t> r(size_t(reportLength) + 1, 0);
        std::copy_n(data + offset, std::min(chunk, len - offset), r.begin() + 1);
        out << support::hex(r);
    }
    return out;
}
}  // namespace

// Each table row names a command and the traffic it should cause, and runs against a new
// LinkFixture. Writes may still be under way when the command returns, so writes() waits for the
// transfers before it looks; queries fill their output arguments before they return and are
// checked at once.
class tst_Commands : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void queries_data();
    void queries();
    void readProfileBlock_data();
    void readProfileBlock();
    void ledControlTakesTheTokenOnce();
};

// A block is written as report ID 00 followed by eight bytes. The last of these is 0xFF minus the
// low byte of the sum of the seven before it. For report rate 2 the sum is 03 + 01 + 02 = 06, so
// the block ends in f9. A changed argument therefore changes two places in the expected text.
void tst_Commands::writes_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("payload");
    QTest::addColumn<Check>("stored");

    for (int model : {0, 1}) {
        // The block is the same for both models; only the cutting of the payload depends on this
        // length.
        const int rl = model == 0 ? 32 : 64;
        const QByteArray m = model == 0 ? " @32" : " @64";
        QTest::newRow("report rate 2" + m)
            << model << Command([](Hid_Thread &l) { l.hidXw4_03H_SetReportRate(2); })
            << QStringList{"00 03 01 02 00 00 00 00 f9"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.reportRate() == 2; });
        QTest::newRow("current profile 3" + m)
            << model << Command([](Hid_Thread &l) { l.hid_02H_SetCurrentProfile(3); })
            << QStringList{"00 02 03 00 00 00 00 00 fa"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.currentProfile() == 3; });
        QTest::newRow("keyboard option" + m)
            << model << Command([](Hid_Thread &l) { l.hid_03H_SetKeyboardoption(2, 0x11, 0x22, 0x33); })
            << QStringList{"00 03 02 11 22 33 00 00 94"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.keyboardOption() == std::array<uint8_t, 4>{2, 0x11, 0x22, 0x33}; });
        QTest::newRow("fire data" + m)
            << model << Command([](Hid_Thread &l) { l.hid_04H_SetGunData(1, 2, 3, 4, 5); })
            << QStringList{"00 04 01 02 03 04 05 00 ec"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.fireData() == std::array<uint8_t, 5>{1, 2, 3, 4, 5}; });
        // Here the sum overflows a byte: 0x0E + 0x0A + 0xFF = 0x117. Only 0x17 counts, and 0xFF -
        // 0x17 = 0xE8.
        QTest::newRow("x/y sensitivity" + m)
            << model << Command([](Hid_Thread &l) { l.hid_0EH_SetXYSensitive(0x0A, 0xFF); })
            << QStringList{"00 0e 0a ff 00 00 00 00 e8"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.xySensitivity() == std::array<uint8_t, 2>{0x0A, 0xFF}; });
        QTest::newRow("rgb effect" + m)
            << model << Command([](Hid_Thread &l) { l.hid_0DH_SetRGBLedEffect(3, 4, 5); })
            << QStringList{"00 0d 03 04 05 00 00 00 e6"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.rgbEffect() == std::array<uint8_t, 3>{3, 4, 5}; });
        // One call sends two blocks. The third argument goes out plus one as a single byte, so
        // 0xFF becomes 00 in the first block; the second argument, 7, travels in the second block.
        QTest::newRow("lighting, colour byte wraps" + m)
            << model << Command([](Hid_Thread &l) { l.hidXw4_LEDControl(2, 7, 0xFF); })
            << QStringList{"00 10 02 00 00 00 00 00 ed", "00 11 07 00 00 00 00 00 e7"} << QStringList{}
            << Check([](const VirtualMouse &v) { return v.lightingBlocks()[1][1] == 7; });
        // With a payload, the block carries the number of bytes that follow: 0x80 is 128. The data
        // itself goes out as Output reports, not as feature reports.
        QTest::newRow("profile block" + m)
            << model << Command([](Hid_Thread &l) { l.hidXw4_0CH_setProfile(block128.data(), 1); })
            << QStringList{"00 0c 01 80 00 00 00 00 72"} << payloadReports(block128.data(), 128, rl)
            << Check([](const VirtualMouse &v) { return v.profileBlock(1) == block128; });
        // The first byte alone does not tell commands apart. In this table 0x03, 0x0D, 0x10 and
        // 0x11 each begin the blocks of two different commands; 0x0D is also used by "rgb effect"
        // above, which has no payload.
        QTest::newRow("key matrix page" + m)
            << model << Command([](Hid_Thread &l) { l.hid_0DH_SetKeyMatrix(block128.data(), 2); })
            << QStringList{"00 0d 02 80 00 00 00 00 70"} << payloadReports(block128.data(), 128, rl)
            << Check([](const VirtualMouse &v) { return v.keyMatrixPage(2) == block128; });
        QTest::newRow("macro slot" + m)
            << model << Command([](Hid_Thread &l) { l.hid_0FH_SetMacroKey(5, block128.data()); })
            << QStringList{"00 0f 05 80 00 00 00 00 6b"} << payloadReports(block128.data(), 128, rl)
            << Check([](const VirtualMouse &v) { return v.macroSlot(5) == block128; });
        // The source array has 24 bytes but type 2 sends only four. The zero at index 4 shows that
        // the fifth byte, 0xC4, was not stored.
        QTest::newRow("colour type 2: four bytes" + m)
            << model << Command([](Hid_Thread &l) { l.hid_10H_SetLED8StageColor(2, colours); })
            << QStringList{"00 10 02 04 00 00 00 00 e9"} << payloadReports(colours, 4, rl)
            << Check([](const VirtualMouse &v) { return v.colourTable(2)[3] == 0xC3 && v.colourTable(2)[4] == 0; });
        // The full table: 24 bytes is 0x18 in the block, and still a single report at either
        // length.
        QTest::newRow("colour type 0: 24 bytes" + m)
            << model << Command([](Hid_Thread &l) { l.hid_10H_SetLED8StageColor(0, colours); })
            << QStringList{"00 10 00 18 00 00 00 00 d7"} << payloadReports(colours, 24, rl)
            << Check([](const VirtualMouse &v) { return v.colourTable(0)[23] == 0xD7; });
        QTest::newRow("dpi table" + m)
            << model << Command([](Hid_Thread &l) { l.hid_11H_SetDPISet(4, dpiCodes); })
            << QStringList{"00 11 04 08 00 00 00 00 e2"} << payloadReports(dpiCodes, 8, rl)
            << Check([](const VirtualMouse &v) { return v.dpiTable() == std::array<uint8_t, 8>{8, 16, 32, 64, 128, 0, 64, 4}; });
    }
}

void tst_Commands::writes()
{
    QFETCH(int, model);
    QFETCH(Command, command);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, payload);
    QFETCH(Check, stored);

    // The fixture clears the bus log after matching the devices, so everything logged from here on
    // comes from the command.
    LinkFixture f(model);
    command(f.link);
    // Must come before the checks: until the transfers have ended the log, the stored data and the
    // idle flag may be incomplete.
    QVERIFY(f.link.waitForTransfers());
    QCOMPARE(f.reports(ReportKind::SetFeature), blocks);
    QCOMPARE(f.reports(ReportKind::Output), payload);
    QVERIFY(f.reports(ReportKind::GetFeature).isEmpty());
    QVERIFY(stored(*f.mouse));
    // Rules out a pass in which the mouse refused a block and was merely in the right state
    // already.
    QCOMPARE(f.mouse->rejectedBlocks(), 0);
    // The command must give back the link's single token and close what it opened, or the next
    // command would find the link busy.
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
}

// The before column is what the output arguments hold when the query is called, and after is what
// they must hold when it returns. Odd values such as 0x77 and 0x33 tell an output that was left
// alone from one set to 0. An empty block means that no report may reach the mouse.
void tst_Commands::queries_data()
{
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");

    // State of the mouse: rate 4, keyboard option 9 8 7 6, stage 5, effect 1 2 3.
    QTest::newRow("0x81 rate") << true << "81" << "00 81 00 00 00 00 00 00 7e" << QList<int>{0x77} << QList<int>{4};
    QTest::newRow("0x83 option") << true << "83" << "00 83 00 00 00 00 00 00 7c" << QList<int>{0, 0, 0, 0}
                                 << QList<int>{9, 8, 7, 6};
    QTest::newRow("0x8B stage") << true << "8B" << "00 8b 00 00 00 00 00 00 74" << QList<int>{0x33} << QList<int>{5};
    QTest::newRow("0x8D effect") << true << "8D" << "00 8d 00 00 00 00 00 00 72" << QList<int>{0, 0, 0}
                                 << QList<int>{1, 2, 3};
    // The only query here that sends its arguments: the four bytes go out in the block and come
    // back in the reply. The sum of DE, AD, BE and EF is 0x338, so the block ends in 0xFF - 0x38 =
    // C7.
    QTest::newRow("0x00 echo") << true << "00" << "00 00 de ad be ef 00 00 c7" << QList<int>{0xDE, 0xAD, 0xBE, 0xEF}
                               << QList<int>{0xDE, 0xAD, 0xBE, 0xEF};
    // Without a mouse the outputs come from what the command prepared.
    QTest::newRow("absent: 0x81 keeps rate") << false << "81" << "" << QList<int>{0x77} << QList<int>{0x77};
    QTest::newRow("absent: 0x83 keeps option") << false << "83" << "" << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4};
    QTest::newRow("absent: 0x8B gives 0") << false << "8B" << "" << QList<int>{0x33} << QList<int>{0};
    QTest::newRow("absent: 0x8D gives 0") << false << "8D" << "" << QList<int>{7, 7, 7} << QList<int>{0, 0, 0};
    QTest::newRow("absent: 0x00 gives 0") << false << "00" << "" << QList<int>{1, 2, 3, 4} << QList<int>{0, 0, 0, 0};
}

void tst_Commands::queries()
{
    QFETCH(bool, plugged);
    QFETCH(QString, query);
    QFETCH(QString, block);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);

    LinkFixture f(0, plugged);
    // In the rows without a mouse this object exists but is not on the bus, so none of these
    // values may show up in the outputs.
    f.mouse->setReportRate(4);
    f.mouse->setKeyboardOption({9, 8, 7, 6});
    f.mouse->setDpiStage(5);
    f.mouse->setRgbEffect({1, 2, 3});

    // Room for the longest query. The bytes are passed by reference and filled in place; shorter
    // queries use only the first ones.
    uchar v[4] = {};
    for (int i = 0; i < before.size(); ++i)
        v[i] = uchar(before[i]);
    if (query == "81")
        f.link.hid_81H_GetReportRate(v[0]);
    else if (query == "83")
        f.link.hid_83H_GetKeyboardoption(v[0], v[1], v[2], v[3]);
    else if (query == "8B")
        f.link.hid_8BH_GetCurrentDPIStage(v[0]);
    else if (query == "8D")
        f.link.hid_8DH_GetRGBLedEffect(v[0], v[1], v[2]);
    else
        f.link.hid_00H_GetSecrecyCode(v[0], v[1], v[2], v[3]);

    QList<int> got;
    // Only as many bytes as the row expects are compared.
    for (int i = 0; i < after.size(); ++i)
        got << v[i];
    QCOMPARE(got, after);
    QCOMPARE(f.reports(ReportKind::SetFeature), block.isEmpty() ? QStringList{} : QStringList{block});
    // A query that reached the mouse reads exactly one reply. reports() leaves out failed
    // transfers, so attempts on an absent mouse don't count.
    QCOMPARE(f.reports(ReportKind::GetFeature).size(), block.isEmpty() ? 0 : 1);
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
}

void tst_Commands::readProfileBlock_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("inputReports");
    // 128 bytes at 32 a report take four reports; at 64 they take two.
    QTest::newRow("report length 32") << 0 << 4;
    QTest::newRow("report length 64") << 1 << 2;
}

void tst_Commands::readProfileBlock()
{
    QFETCH(int, model);
    QFETCH(int, inputReports);
    LinkFixture f(model);
    const MouseBlock stored = countingBlock(0x40);
    f.mouse->setProfileBlock(3, stored);

    MouseBlock buffer{};
    // The stored block runs from 0x40 to 0xBF, so 0xEE cannot occur in it, and a byte the read
    // left out would show.
    buffer.fill(0xEE);
    f.link.hidXw4_8CH_readProfile(buffer.data(), 3);
    QCOMPARE(f.reports(ReportKind::SetFeature), QStringList{"00 8c 03 00 00 00 00 00 70"});
    QCOMPARE(f.reports(ReportKind::Input).size(), inputReports);
    QVERIFY(buffer == stored);

    // Colour tables come back the same way, one report each.
    ColourTable table{};
    // The table runs from 0xA0 to 0xB7, clear of the 0x11 used as filler further down.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint8_t(0xA0 + i);
    f.mouse->setColourTable(0, table);
    f.mouse->setColourTable(2, table);
    uchar back[24] = {};
    f.link.hid_90H_GetLED8StageColor(0, back);
    QVERIFY(std::equal(back, back + 24, table.begin()));
    // Wipes the result of the type 0 read. Otherwise the type 2 check would pass on bytes left
    // over from it.
    std::fill(std::begin(back), std::end(back), uchar(0x11));
    f.link.hid_90H_GetLED8StageColor(2, back);
    QVERIFY(std::equal(back, back + 4, table.begin()));
    QCOMPARE(int(back[4]), 0x11);  // beyond the four bytes of type 2 nothing is touched
    // mid(1) skips the profile request, which was compared above. Unlike the writes, these
    // requests carry no length, only the type.
    QCOMPARE(f.reports(ReportKind::SetFeature).mid(1),
             (QStringList{"00 90 00 00 00 00 00 00 6f", "00 90 02 00 00 00 00 00 6d"}));
    QVERIFY(f.link.commandIdle);
    QCOMPARE(f.bus.openHandles(), 0);
}

void tst_Commands::ledControlTakesTheTokenOnce()
{
    // The second block goes out under the token the first one took (and gave back).
    LinkFixture f;
    f.link.hidXw4_LEDControl(1, 2, 3);
    QVERIFY(f.link.waitForTransfers());
    const auto log = f.bus.log();
    // Counts reports of every kind, so this also shows that nothing but the two blocks was sent.
    QCOMPARE(log.size(), size_t(2));
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(log[1].time - log[0].time).count();
    // At least 158 ms must lie between the blocks. There is no upper limit, so a slow machine does
    // not fail the test.
    QVERIFY2(gap >= 128 + 30, qPrintable(QString::number(gap)));
    // The third argument plus one again: 3 is stored as 4.
    QCOMPARE(f.mouse->lightingBlocks()[0][2], uint8_t(4));
}

QTEST_GUILESS_MAIN(tst_Commands)
#include "tst_commands.moc"
