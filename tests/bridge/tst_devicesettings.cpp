// Device settings of the bridge against the virtual mouse: the bytes of
// profile block 1 and of the key-matrix pages the mouse received, and what the
// current profile's file stores.

#include "BridgeFixture.h"
#include "NotificationText.h"

#include <QSettings>
#include <QTest>

namespace {
// Fills a block with start, start + 1 and so on, wrapping at 256. From 0x11 the first 128 bytes
// run to 0x90 without a repeat, so a byte that moved or was overwritten shows up.
MouseBlock countingBlock(uint8_t start)
{
    MouseBlock b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(start + i);
    return b;
}

// Copies the range, so the result outlives the block. Nothing checks the bounds: from + count must
// stay within the block.
QByteArray bytes(const MouseBlock &b, int from, int count)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()) + from, count);
}

QVariantList numbers(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list << double(v);  // the scene's numbers are floating values
    return list;
}

// The profile file as written, read through a fresh settings object.
QVariant storedValue(myQQuickView &view, int profile, const QString &key)
{
    // Writes the view's pending values to the file first. Profiles count from 0 here and from 1 in
    // the file names, so profile 0 is p1.bin.
    view.profileSettings[profile]->sync();
    return QSettings(QStringLiteral("./modules/setting/p%1.bin").arg(profile + 1), QSettings::IniFormat).value(key);
}
}  // namespace

class tst_DeviceSettings : public QObject {
    Q_OBJECT
private slots:
    void dpiStages_data();
    void dpiStages();
    void colours_data();
    void colours();
    void coloursThenSensitivityResendsColours();
    void keyMatrix_data();
    void keyMatrix();
    void fireModeKeyMatrix();
    void reportRate();
    void currentDpiStageOnlyWhileVisible();
    void forwardedCommands();
    void lighting();
    void storedDefaults();
    void profileBlockNumbersAboveFour();
};

void tst_DeviceSettings::dpiStages_data()
{
    // The columns codes, high and enable are the expected bytes 84 to 91, 82 and 100. A stage's
    // code is its value divided by 50, cut to eight bits; bit i of high is set when stage i needs
    // a ninth bit, and bit i of enable when its flag is set.
    QTest::addColumn<int>("dpiStage");
    QTest::addColumn<QVariantList>("src8");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariantList>("flags");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("enable");

    // 400 / 50 = 8 gives 0x08. 12800 / 50 = 256 leaves 0x00 and sets bit 5 of high, 16000 / 50 =
    // 320 leaves 0x40 and sets bit 6, together 0x60.
    QTest::newRow("eight stages")
        << 7 << numbers({1, 2, 3, 4, 5, 6, 7, 8}) << numbers({400, 800, 1600, 3200, 6400, 12800, 16000, 200})
        << numbers({1, 1, 1, 1, 0, 0, 0, 0}) << QByteArray("\x08\x10\x20\x40\x80\x00\x40\x04", 8) << 0x60 << 0x0F;
    // Both sides of the ninth bit: 12799 / 50 is cut to 255, so 0xff with no high bit, while 12800
    // gives 0x00 with one. Indexes 1, 3, 6 and 7 have it: 2 + 8 + 64 + 128 = 0xCA.
    QTest::newRow("12799 and 12800, first arguments ignored")
        << 0 << QVariantList{} << numbers({12799, 12800, 12799, 12800, 200, 250, 16000, 16050})
        << numbers({1, 1, 1, 1, 1, 1, 1, 1}) << QByteArray("\xff\x00\xff\x00\x04\x05\x40\x41", 8) << 0xCA << 0xFF;
    // Stages without a value get code 0, and stages without a flag are off.
    QTest::newRow("two values, one flag")
        << 7 << QVariantList{} << numbers({800, 16000}) << numbers({1}) << QByteArray("\x10\x40\0\0\0\0\0\0", 8)
        << 0x02 << 0x01;
    QTest::newRow("nine values and flags, ninth ignored")
        << 7 << QVariantList{} << numbers({200, 200, 200, 200, 200, 200, 200, 200, 16000})
        << numbers({0, 0, 0, 0, 0, 0, 0, 0, 1}) << QByteArray("\x04\x04\x04\x04\x04\x04\x04\x04", 8) << 0 << 0;
    // Texts that hold numbers count as numbers and "x" counts as 0. Any flag other than 0 switches
    // its stage on, so 1, 0, 2, 0 gives bits 0 and 2, 0x05.
    QTest::newRow("texts and fractions")
        << 7 << QVariantList{} << QVariantList{"400", 849.9, "x", 0, 0, 0, 0, 0} << QVariantList{"1", "0", 2, 0}
        << QByteArray("\x08\x11\0\0\0\0\0\0", 8) << 0 << 0x05;  // 849.9 counts as 850
}

void tst_DeviceSettings::dpiStages()
{
    QFETCH(int, dpiStage);
    QFETCH(QVariantList, src8);
    QFETCH(QVariantList, values);
    QFETCH(QVariantList, flags);
    QFETCH(QByteArray, codes);
    QFETCH(int, high);
    QFETCH(int, enable);

    BridgeFixture f;
    const MouseBlock before = countingBlock(0x11);
    f.mouse->setProfileBlock(1, before);
    // Loads the mouse's block into the view's copy. The setter changes that copy and sends it
    // whole, so without this read the untouched bytes could not match the block set above.
    f.view->mouseReadProfile(1);
    f.view->ui_11H_SetDPISet(uchar(dpiStage), src8, values, flags);

    QCOMPARE(f.blocks(0x0C).size(), 1);
    const MouseBlock got = f.mouse->profileBlock(1);
    QCOMPARE(bytes(got, 84, 8), codes);
    // The same eight codes are sent twice, at 84 and again at 92, and the high bits likewise at 82
    // and 83.
    QCOMPARE(bytes(got, 92, 8), codes);
    QCOMPARE(int(got[82]), high);
    QCOMPARE(int(got[83]), high);
    QCOMPARE(int(got[100]), enable);
    // Every other byte goes back as it was read.
    MouseBlock expected = got;
    // Puts the old values back over the 19 bytes checked above, so the comparison covers bytes 0
    // to 81 and 101 to 127.
    for (int i = 82; i <= 100; ++i)
        expected[i] = before[i];
    QCOMPARE(bytes(expected, 0, 128), bytes(before, 0, 128));

    // Stored unchanged; the balloon table follows the values.
    QCOMPARE(storedValue(*f.view, 0, "sensor/dpi_Kz3").toList().size(), values.size());
    QCOMPARE(f.view->ui_91H_GetDPISet().size(), values.size());
    // The table counts from 1: value i belongs to entry i + 1, entry 0 stays 0, and entries past
    // the given values are cleared. A ninth value has no entry.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(dpiStageValue[i + 1].load(), i < values.size() ? values[i].toUInt() : 0u);
    QCOMPARE(dpiStageValue[0].load(), 0u);
}

void tst_DeviceSettings::colours_data()
{
    QTest::addColumn<QVariantList>("colours");
    QTest::addColumn<QByteArray>("expected");  // bytes 104 to 127
    QVariantList ramp;
    QByteArray rampBytes;
    // 200 to 223 lie above 127, so a detour through a signed byte would be noticed.
    for (int i = 0; i < 24; ++i) {
        ramp << double(200 + i);
        rampBytes += char(200 + i);
    }
    QTest::newRow("24 numbers") << ramp << rampBytes;
    QByteArray wrapped = QByteArray(24, '\0');
    wrapped[0] = '\xff';
    wrapped[1] = '\x00';
    wrapped[2] = '\x01';
    // Only the low eight bits are kept: -1 becomes 255, 256 becomes 0 and 257 becomes 1. The 21
    // zeros fill the list up to 24.
    QTest::newRow("-1, 256, 257 wrap")
        << (numbers({-1, 256, 257}) + numbers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << wrapped;
    // Fewer numbers change only their bytes; more than 24 stop at the block's end.
    QByteArray partial = bytes(countingBlock(0x11), 104, 24);
    partial[0] = 1;
    partial[1] = 2;
    QTest::newRow("two numbers") << numbers({1, 2}) << partial;
    // The six extra numbers would fall on bytes 128 to 133, past the end of the block, so they
    // must not be written.
    QTest::newRow("30 numbers") << (ramp + numbers({9, 9, 9, 9, 9, 9})) << rampBytes;
}

void tst_DeviceSettings::colours()
{
    QFETCH(QVariantList, colours);
    QFETCH(QByteArray, expected);
    BridgeFixture f;
    f.mouse->setProfileBlock(1, countingBlock(0x11));
    f.view->mouseReadProfile(1);
    f.view->mouseSetColor(1, colours);
    f.settle();
    QCOMPARE(bytes(f.mouse->profileBlock(1), 104, 24), expected);
    QCOMPARE(bytes(f.mouse->profileBlock(1), 0, 104), bytes(countingBlock(0x11), 0, 104));
    // The stored list keeps the length the scene gave, even where the block took fewer numbers.
    QCOMPARE(storedValue(*f.view, 0, "color_Kz3/type1").toList().size(), colours.size());
}

void tst_DeviceSettings::coloursThenSensitivityResendsColours()
{
    BridgeFixture f;
    QVariantList colours;
    for (int i = 0; i < 24; ++i)
        colours << double(10 * i);
    f.view->mouseSetColor(1, colours);
    // Each command sends the whole block from the view's copy, so this second block must still
    // carry the colours that the first command put there.
    f.view->mouseSetXYSensitive(100.0, 60.0);
    QCOMPARE(f.blocks(0x0C).size(), 2);
    const MouseBlock got = f.mouse->profileBlock(1);
    QCOMPARE(int(got[74]), 100);
    QCOMPARE(int(got[75]), 60);
    for (int i = 0; i < 24; ++i)
        QCOMPARE(int(got[104 + i]), 10 * i);
    // The sensitivity itself is not stored by the send.
    QCOMPARE(storedValue(*f.view, 0, "XYSensitive/0").toString(), QStringLiteral("4"));
    // The getter returns unsigned numbers, while the scene passed floating ones.
    QVariantList unsignedColours;
    for (const QVariant &c : colours)
        unsignedColours << c.toUInt();
    QCOMPARE(f.view->ui_90H_GetLED8StageColor(1), unsignedColours);
}

void tst_DeviceSettings::keyMatrix_data()
{
    QTest::addColumn<QVariantList>("numbers");
    QTest::addColumn<QByteArray>("page");  // bytes 0 to 63 sent; 64 to 127 must be 0
    QTest::addColumn<int>("storedSlots");

    QByteArray zeros(64, '\0');
    // Byte 32 is the first of slot 8 (8 * 4). It is sent as 0x0C whatever the scene gave for that
    // slot, even zeros.
    zeros[32] = 0x0C;
    QTest::newRow("all zero") << QVariantList(64, 0.0) << zeros << 16;

    QVariantList defaults = numbers({1, 0, 240, 0, 1, 0, 241, 0, 1, 0, 242, 0, 1, 0, 244, 0, 1, 0, 243, 0, 7, 0, 1, 0,
                                     7, 0, 2, 0, 0, 0, 0, 0, 9, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 4, 0, 2, 0});
    QByteArray page;
    for (const QVariant &v : defaults)
        page += char(v.toInt());
    // The scene gives 9 1 9 0 for slot 8 and the mouse gets 0x0C 0 0 0. The stored definition
    // keeps 9 1 9 0, which the test checks separately.
    page[32] = 0x0C;
    page[33] = page[34] = page[35] = 0;
    QTest::newRow("slot 8 holds a macro") << defaults << page << 16;

    QByteArray half(64, '\0');
    half[0] = 1;
    half[1] = '\xff';
    half[4] = 7;
    half[32] = 0x0C;
    // The fifth number is sent as byte 4, but it starts a slot that stays incomplete, so only slot
    // 0 is stored.
    QTest::newRow("five numbers") << numbers({1, -1, 0, 0, 7}) << half << 1;
}

void tst_DeviceSettings::keyMatrix()
{
    QFETCH(QVariantList, numbers);
    QFETCH(QByteArray, page);
    QFETCH(int, storedSlots);
    BridgeFixture f;
    f.view->mouseSetKeyMatrix(numbers);
    f.settle();

    const std::optional<MouseBlock> sent = f.mouse->keyMatrixPage(1);
    // The page is empty until the mouse has received one, so this must be checked before it is
    // dereferenced.
    QVERIFY(sent.has_value());
    QCOMPARE(bytes(*sent, 0, 64), page);
    QCOMPARE(bytes(*sent, 64, 64), QByteArray(64, '\0'));
    QCOMPARE(f.blocks(0x0D).size(), 1);

    // Each complete slot stored as its four numbers, slot 8 as the scene gave it.
    myQQuickView reopened;
    // Key definitions are read only for a known device, so the second view needs the link too. The
    // sync() below puts the first view's values into the file for it.
    reopened.hidLink = &f.link;
    f.view->profileSettings[0]->sync();
    for (int n = 0; n < storedSlots; ++n) {
        QVariantList expected;
        // The definitions come back from the file as texts, so the expected numbers are turned
        // into texts as well.
        for (int i = 0; i < 4; ++i)
            expected << numbers.at(4 * n + i).toString();
        QCOMPARE(reopened.getKeydefine(n), expected);
    }
}

void tst_DeviceSettings::fireModeKeyMatrix()
{
    BridgeFixture f;
    QVariantList src;
    for (int i = 0; i < 64; ++i)
        src << double(i + 1);
    f.view->ui_12H_SetGunKeyMatrix(src);
    f.settle();
    const std::optional<MouseBlock> sent = f.mouse->keyMatrixPage(3);
    QVERIFY(sent.has_value());
    // Here the numbers go out as given. Byte 32 arrives as 33, without the fixed value that the
    // ordinary key matrix puts there.
    for (int i = 0; i < 64; ++i)
        QCOMPARE(int((*sent)[i]), i + 1);
    QCOMPARE(bytes(*sent, 64, 64), QByteArray(64, '\0'));
    QVERIFY(!f.mouse->keyMatrixPage(1).has_value());
}

void tst_DeviceSettings::reportRate()
{
    BridgeFixture f;
    f.view->ui_01H_SetReportRate(2);
    f.settle();
    QCOMPARE(int(f.mouse->reportRate()), 2);
    QCOMPARE(storedValue(*f.view, 0, "sensor/reportRate_Kz3").toInt(), 2);
    // With the log emptied, the zero count below shows that the getter answers from the stored
    // setting and does not ask the mouse.
    f.bus.clearLog();
    QCOMPARE(f.view->ui_81H_GetReportRate(), QVariant(2));
    QCOMPARE(f.reportCount(), 0);

    // With no known device the rate is not stored.
    f.link.curDeviceIndex = 5;
    f.view->ui_01H_SetReportRate(8);
    QCOMPARE(storedValue(*f.view, 0, "sensor/reportRate_Kz3").toInt(), 2);
    // Only the low eight bits of a stored rate count.
    f.view->profileSettings[0]->setValue("sensor/reportRate_Kz3", 260);
    // 260 is 256 + 4, which leaves 4. The device index is still 5, so reading the rate does not
    // depend on a known device.
    QCOMPARE(f.view->ui_81H_GetReportRate(), QVariant(4));
}

void tst_DeviceSettings::currentDpiStageOnlyWhileVisible()
{
    BridgeFixture f;
    f.mouse->setDpiStage(3);
    QWidget window;
    // As a child of a window that is not shown, the view is not visible. It then answers 0 without
    // sending a report, although the mouse stands at stage 3.
    f.view->setParent(&window);
    QCOMPARE(f.view->ui_8BH_GetCurrentDPIStage(), QVariant(0));
    QCOMPARE(f.reportCount(), 0);

    window.show();
    QVERIFY(f.view->isVisible());
    QCOMPARE(f.view->ui_8BH_GetCurrentDPIStage(), QVariant(3));
    QCOMPARE(f.blocks(0x8B).size(), 1);

    window.hide();  // back in the notification area
    f.bus.clearLog();
    QCOMPARE(f.view->ui_8BH_GetCurrentDPIStage(), QVariant(0));
    QCOMPARE(f.reportCount(), 0);
    // The window is destroyed before the fixture and deletes its children. Taking the view out
    // leaves its unique_ptr as the only owner.
    f.view->setParent(nullptr);
}

void tst_DeviceSettings::forwardedCommands()
{
    BridgeFixture f;
    f.view->ui_03H_SetKeyboardoption(1, 2, 3, 4);
    f.settle();
    QCOMPARE(f.mouse->keyboardOption(), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    // Changed in the mouse behind the view's back: returning 5 to 8 shows that this getter queries
    // the device, unlike the one for the report rate.
    f.mouse->setKeyboardOption({5, 6, 7, 8});
    QCOMPARE(f.view->ui_83H_GetKeyboardoption(), (QVariantList{5, 6, 7, 8}));
    f.view->ui_04H_SetGunData(10, 20, 30, 40, 50);
    f.settle();
    QCOMPARE(f.mouse->fireData(), (std::array<uint8_t, 5>{10, 20, 30, 40, 50}));

    // Nothing of these is stored.
    f.view->profileSettings[0]->sync();
    // Relies on both shipped files having the same content, so any value written to p1.bin would
    // make them differ.
    QCOMPARE(Workspace::read("./modules/setting/p1.bin"), Workspace::read("./modules/setting/pD.bin"));

    // A failed query gives zeros.
    f.bus.unplug(f.mouse);
    QCOMPARE(f.view->ui_83H_GetKeyboardoption(), (QVariantList{0, 0, 0, 0}));
}

void tst_DeviceSettings::lighting()
{
    BridgeFixture f;
    // The three single values go to the mouse, while the list is what is stored and returned by
    // the getter. The 3 expected in the second block is not in the list, so it can only come from
    // the arguments.
    f.view->ui_0DH_SetRGBLedEffect(2, 3, 4, numbers({2, 1, 4}));
    QCOMPARE(f.view->ui_8DH_GetRGBLedEffect(), (QVariantList{2u, 1u, 4u}));
    QCOMPARE(storedValue(*f.view, 0, "color_Kz3/ledEffect").toStringList(), (QStringList{"2", "1", "4"}));
    f.settle();
    const auto blocks = f.mouse->lightingBlocks();
    QCOMPARE(int(blocks[0][0]), 0x10);
    QCOMPARE(int(blocks[0][1]), 2);
    QCOMPARE(int(blocks[0][2]), 5);  // colour + 1
    QCOMPARE(int(blocks[1][0]), 0x11);
    QCOMPARE(int(blocks[1][1]), 3);
}

void tst_DeviceSettings::storedDefaults()
{
    // Without the shipped files every getter has to fall back: 4 for the sensitivity, 0 for the
    // report rate and empty lists for the others.
    BridgeFixture f(false);
    QCOMPARE(f.view->getXYSensitive(0), QVariant(4));
    QCOMPARE(f.view->getKeydefine(3), QVariantList());
    QCOMPARE(f.view->ui_81H_GetReportRate(), QVariant(0));
    QCOMPARE(f.view->ui_91H_GetDPISelect(), QVariantList());
    QCOMPARE(f.view->ui_90H_GetLED8StageColor(1), QVariantList());
    // Filled with a value that is not 0, so that the zeros afterwards prove that reading an empty
    // DPI list also clears the balloon table.
    for (int i = 1; i <= 8; ++i)
        dpiStageValue[i] = 999;
    QCOMPARE(f.view->ui_91H_GetDPISet(), QVariantList());
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(dpiStageValue[i].load(), 0u);

    f.view->setXYSensitive(1, 7.0);
    QCOMPARE(f.view->getXYSensitive(1).toInt(), 7);
    // Setting entry 1 must leave entry 0 at its default.
    QCOMPARE(f.view->getXYSensitive(0), QVariant(4));
    QCOMPARE(storedValue(*f.view, 0, "XYSensitive/1").toString(), QStringLiteral("7"));

    // The key definitions are only read for a known device.
    f.view->mouseSetKeyMatrix(QVariantList(64, 1.0));
    QCOMPARE(f.view->getKeydefine(3).size(), 4);
    // The definition is still stored, yet without a known device the getter returns an empty list.
    f.link.curDeviceIndex = -1;
    QCOMPARE(f.view->getKeydefine(3), QVariantList());
}

void tst_DeviceSettings::profileBlockNumbersAboveFour()
{
    BridgeFixture f;
    // Block numbers run up to 4. Anything above, including -1 as the largest unsigned number, is
    // dropped before a report is sent.
    f.view->mouseReadProfile(5);
    f.view->mouseSetProfile(5);
    f.view->mouseSetProfile(uint(-1));
    QCOMPARE(f.reportCount(), 0);
    // The highest number still accepted, whose block lands in the view's copy of the same index.
    f.mouse->setProfileBlock(4, countingBlock(3));
    f.view->mouseReadProfile(4);
    QCOMPARE(bytes(f.view->profileBlock[4], 0, 128), bytes(countingBlock(3), 0, 128));
}

QTEST_MAIN(tst_DeviceSettings)
#include "tst_devicesettings.moc"
