// Scan code to HID usage: every row of both tables, every pair without a row,
// and the keys that Windows reports in peculiar ways.

#include "HookEvents.h"
#include "KeyTables.h"
#include "KeyTranslation.h"

#include <QTest>

#include <algorithm>
#include <iterator>
#include <set>

// Holds the program's tables against lists written out below, in both directions: each listed key
// must give its values, and what is not listed must give 0. Translation goes from scan code and
// extended flag to a virtual key, and from there to a usage. The scan-code tests check both steps,
// the virtual-key tests the second step alone, and specialKeys the cases that depend on Alt, on a
// scan code outside the table or on a code above 0xFF.
class TestKeyTranslation : public QObject {
    Q_OBJECT

private slots:
    void scanCodeRow_data();
    void scanCodeRow();
    void pairsWithoutRowAreNoKey();
    void virtualKeyTable_data();
    void virtualKeyTable();
    void virtualKeysWithoutRowAreNoUsage();
    void specialKeys_data();
    void specialKeys();
};

namespace {

constexpr quint32 Ext = HookEvent::FlagExtended;
constexpr quint32 Alt = HookEvent::FlagAltDown;

// One key as the scan-code table should know it. The scan code names a key only together with the
// extended flag: 0x1C is Enter without it and keypad Enter with it.
struct ScanExpectation {
    const char *name;
    quint8 scan;
    bool extended;
    // The result of the first step, which the second step turns into the usage.
    quint8 virtualKey;
    // The final result. Zero is kept for "no key", so no row here has it.
    quint8 usage;
};

// Every key the scan-code table knows, with the usage a user expects of it.
constexpr ScanExpectation kScanExpectations[] = {
    {"Esc", 0x01, false, 0x1B, 0x29},
    {"1", 0x02, false, 0x31, 0x1E}, {"2", 0x03, false, 0x32, 0x1F}, {"3", 0x04, false, 0x33, 0x20},
    {"4", 0x05, false, 0x34, 0x21}, {"5", 0x06, false, 0x35, 0x22}, {"6", 0x07, false, 0x36, 0x23},
    {"7", 0x08, false, 0x37, 0x24}, {"8", 0x09, false, 0x38, 0x25}, {"9", 0x0A, false, 0x39, 0x26},
    {"0", 0x0B, false, 0x30, 0x27},
    {"minus", 0x0C, false, 0xBD, 0x2D}, {"equals", 0x0D, false, 0xBB, 0x2E},
    {"Backspace", 0x0E, false, 0x08, 0x2A}, {"Tab", 0x0F, false, 0x09, 0x2B},
    {"Q", 0x10, false, 0x51, 0x14}, {"W", 0x11, false, 0x57, 0x1A}, {"E", 0x12, false, 0x45, 0x08},
    {"R", 0x13, false, 0x52, 0x15}, {"T", 0x14, false, 0x54, 0x17}, {"Y", 0x15, false, 0x59, 0x1C},
    {"U", 0x16, false, 0x55, 0x18}, {"I", 0x17, false, 0x49, 0x0C}, {"O", 0x18, false, 0x4F, 0x12},
    {"P", 0x19, false, 0x50, 0x13},
    {"left bracket", 0x1A, false, 0xDB, 0x2F}, {"right bracket", 0x1B, false, 0xDD, 0x30},
    {"Enter", 0x1C, false, 0x0D, 0x28},
    {"keypad Enter", 0x1C, true, 0x0E, 0x58},
    {"left Ctrl", 0x1D, false, 0xA2, 0xE0},
    {"right Ctrl", 0x1D, true, 0xA3, 0xE4},
    {"A", 0x1E, false, 0x41, 0x04}, {"S", 0x1F, false, 0x53, 0x16}, {"D", 0x20, false, 0x44, 0x07},
    {"F", 0x21, false, 0x46, 0x09}, {"G", 0x22, false, 0x47, 0x0A}, {"H", 0x23, false, 0x48, 0x0B},
    {"J", 0x24, false, 0x4A, 0x0D}, {"K", 0x25, false, 0x4B, 0x0E}, {"L", 0x26, false, 0x4C, 0x0F},
    {"semicolon", 0x27, false, 0xBA, 0x33}, {"apostrophe", 0x28, false, 0xDE, 0x34},
    {"grave accent", 0x29, false, 0xC0, 0x35},
    {"left Shift", 0x2A, false, 0xA0, 0xE1},
    {"backslash", 0x2B, false, 0xDC, 0x31},
    {"Z", 0x2C, false, 0x5A, 0x1D}, {"X", 0x2D, false, 0x58, 0x1B}, {"C", 0x2E, false, 0x43, 0x06},
    {"V", 0x2F, false, 0x56, 0x19}, {"B", 0x30, false, 0x42, 0x05}, {"N", 0x31, false, 0x4E, 0x11},
    {"M", 0x32, false, 0x4D, 0x10},
    {"comma", 0x33, false, 0xBC, 0x36}, {"period", 0x34, false, 0xBE, 0x37}, {"slash", 0x35, false, 0xBF, 0x38},
    {"keypad slash", 0x35, true, 0x6F, 0x54},
    {"right Shift", 0x36, true, 0xA1, 0xE5},
    {"keypad asterisk", 0x37, false, 0x6A, 0x55},
    {"Print Screen", 0x37, true, 0x2C, 0x46},
    {"left Alt", 0x38, false, 0xA4, 0xE2},
    {"right Alt", 0x38, true, 0xA5, 0xE6},
    {"Space", 0x39, false, 0x20, 0x2C},
    {"Caps Lock", 0x3A, false, 0x14, 0x39},
    {"F1", 0x3B, false, 0x70, 0x3A}, {"F2", 0x3C, false, 0x71, 0x3B}, {"F3", 0x3D, false, 0x72, 0x3C},
    {"F4", 0x3E, false, 0x73, 0x3D}, {"F5", 0x3F, false, 0x74, 0x3E}, {"F6", 0x40, false, 0x75, 0x3F},
    {"F7", 0x41, false, 0x76, 0x40}, {"F8", 0x42, false, 0x77, 0x41}, {"F9", 0x43, false, 0x78, 0x42},
    {"F10", 0x44, false, 0x79, 0x43},
    {"Pause", 0x45, false, 0x13, 0x48},
    {"Num Lock", 0x45, true, 0x90, 0x53},
    {"Scroll Lock", 0x46, false, 0x91, 0x47},
    {"keypad 7", 0x47, false, 0x67, 0x5F}, {"keypad 8", 0x48, false, 0x68, 0x60},
    {"keypad 9", 0x49, false, 0x69, 0x61},
    {"Home", 0x47, true, 0x24, 0x4A}, {"Up", 0x48, true, 0x26, 0x52}, {"Page Up", 0x49, true, 0x21, 0x4B},
    {"keypad minus", 0x4A, false, 0x6D, 0x56},
    {"keypad 4", 0x4B, false, 0x64, 0x5C}, {"keypad 5", 0x4C, false, 0x65, 0x5D},
    {"keypad 6", 0x4D, false, 0x66, 0x5E},
    {"Left", 0x4B, true, 0x25, 0x50}, {"Right", 0x4D, true, 0x27, 0x4F},
    {"keypad plus", 0x4E, false, 0x6B, 0x57},
    {"keypad 1", 0x4F, false, 0x61, 0x59}, {"keypad 2", 0x50, false, 0x62, 0x5A},
    {"keypad 3", 0x51, false, 0x63, 0x5B},
    {"End", 0x4F, true, 0x23, 0x4D}, {"Down", 0x50, true, 0x28, 0x51}, {"Page Down", 0x51, true, 0x22, 0x4E},
    {"keypad 0", 0x52, false, 0x60, 0x62},
    {"Insert", 0x52, true, 0x2D, 0x49},
    {"keypad period", 0x53, false, 0x6E, 0x63},
    {"Delete", 0x53, true, 0x2E, 0x4C},
    {"ISO key beside left Shift", 0x56, false, 0xE2, 0x64},
    {"F11", 0x57, false, 0x7A, 0x44}, {"F12", 0x58, false, 0x7B, 0x45},
    {"left Windows key", 0x5B, true, 0x5B, 0xE3},
    {"Application key", 0x5D, true, 0x5D, 0x65},
    {"F23", 0x6E, false, 0x86, 0x72},
};

// The same 105 is compared with the program's tables in pairsWithoutRowAreNoKey, so a new key
// needs a row here and a change of the number in both places.
static_assert(std::size(kScanExpectations) == 105);

// A run of virtual-key codes, both ends included. "A to Z" runs from 0x41 to 0x5A and so gives
// usages 0x04 to 0x1D; a single key has the same code at both ends.
struct VkRange {
    const char *name;
    quint8 firstVk;
    quint8 lastVk;
    quint8 firstUsage;  // consecutive virtual-key codes get consecutive usages
};

// "0" has an entry of its own because the orders differ: its code 0x30 comes before that of "1",
// but its usage 0x27 follows that of "9". Some keys stand only here and not in the scan-code list,
// such as F13 and right Windows.
constexpr VkRange kVkRanges[] = {
    {"A to Z", 0x41, 0x5A, 0x04},
    {"1 to 9", 0x31, 0x39, 0x1E},
    {"0", 0x30, 0x30, 0x27},
    {"Enter", 0x0D, 0x0D, 0x28},
    {"Esc", 0x1B, 0x1B, 0x29},
    {"Backspace", 0x08, 0x08, 0x2A},
    {"Tab", 0x09, 0x09, 0x2B},
    {"Space", 0x20, 0x20, 0x2C},
    {"minus", 0xBD, 0xBD, 0x2D},
    {"equals", 0xBB, 0xBB, 0x2E},
    {"left bracket", 0xDB, 0xDB, 0x2F},
    {"right bracket", 0xDD, 0xDD, 0x30},
    {"backslash", 0xDC, 0xDC, 0x31},
    {"semicolon", 0xBA, 0xBA, 0x33},
    {"apostrophe", 0xDE, 0xDE, 0x34},
    {"grave accent", 0xC0, 0xC0, 0x35},
    {"comma", 0xBC, 0xBC, 0x36},
    {"period", 0xBE, 0xBE, 0x37},
    {"slash", 0xBF, 0xBF, 0x38},
    {"Caps Lock", 0x14, 0x14, 0x39},
    {"F1 to F12", 0x70, 0x7B, 0x3A},
    {"Print Screen", 0x2C, 0x2C, 0x46},
    {"Scroll Lock", 0x91, 0x91, 0x47},
    {"Pause", 0x13, 0x13, 0x48},
    {"Insert", 0x2D, 0x2D, 0x49},
    {"Home", 0x24, 0x24, 0x4A},
    {"Page Up", 0x21, 0x21, 0x4B},
    {"Delete", 0x2E, 0x2E, 0x4C},
    {"End", 0x23, 0x23, 0x4D},
    {"Page Down", 0x22, 0x22, 0x4E},
    {"Right", 0x27, 0x27, 0x4F},
    {"Left", 0x25, 0x25, 0x50},
    {"Down", 0x28, 0x28, 0x51},
    {"Up", 0x26, 0x26, 0x52},
    {"Num Lock", 0x90, 0x90, 0x53},
    {"keypad slash", 0x6F, 0x6F, 0x54},
    {"keypad asterisk", 0x6A, 0x6A, 0x55},
    {"keypad minus", 0x6D, 0x6D, 0x56},
    {"keypad plus", 0x6B, 0x6B, 0x57},
    {"keypad Enter", 0x0E, 0x0E, 0x58},
    {"keypad 1 to 9", 0x61, 0x69, 0x59},
    {"keypad 0", 0x60, 0x60, 0x62},
    {"keypad period", 0x6E, 0x6E, 0x63},
    {"ISO key", 0xE2, 0xE2, 0x64},
    {"Application", 0x5D, 0x5D, 0x65},
    {"Power", 0xFF, 0xFF, 0x66},
    {"F13 to F24", 0x7C, 0x87, 0x68},
    {"keypad comma", 0xC2, 0xC2, 0x85},
    {"International 1", 0xC1, 0xC1, 0x87},
    {"International 5", 0xEB, 0xEB, 0x8B},
    {"left Ctrl", 0xA2, 0xA2, 0xE0},
    {"left Shift", 0xA0, 0xA0, 0xE1},
    {"left Alt", 0xA4, 0xA4, 0xE2},
    {"left Windows", 0x5B, 0x5B, 0xE3},
    {"right Ctrl", 0xA3, 0xA3, 0xE4},
    {"right Shift", 0xA1, 0xA1, 0xE5},
    {"right Alt", 0xA5, 0xA5, 0xE6},
    {"right Windows", 0x5C, 0x5C, 0xE7},
};

}  // namespace

void TestKeyTranslation::scanCodeRow_data()
{
    // The column types have to be exactly those that QFETCH names in the test; QTest does not
    // convert between them.
    QTest::addColumn<quint8>("scan");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<quint8>("virtualKey");
    QTest::addColumn<quint8>("usage");
    for (const ScanExpectation &e : kScanExpectations)
        QTest::newRow(e.name) << e.scan << e.extended << e.virtualKey << e.usage;
}

void TestKeyTranslation::scanCodeRow()
{
    QFETCH(quint8, scan);
    QFETCH(bool, extended);
    QFETCH(quint8, virtualKey);
    QFETCH(quint8, usage);
    const quint32 flags = extended ? Ext : 0;
    // Checks the steps apart, so that a failure shows which one is wrong: the table itself, the
    // lookup by flags, then the usage. For keypad Enter, 0x1C with the extended flag gives virtual
    // key 0x0E and then usage 0x58.
    QCOMPARE(KeyTables::virtualKeyFor(KeyTables::scanKey(scan, extended)), virtualKey);
    QCOMPARE(KeyTranslation::virtualKeyFor(scan, flags), virtualKey);
    QCOMPARE(KeyTranslation::usageFor(scan, flags), usage);
    // Flags other than the extended flag do not change the key (0x54 aside).
    QCOMPARE(KeyTranslation::usageFor(scan, flags | HookEvent::FlagUp), usage);
}

void TestKeyTranslation::pairsWithoutRowAreNoKey()
{
    // Built from the list above and not from the program's table, so that a row the program has
    // too many cannot excuse itself.
    std::set<quint16> known;
    for (const ScanExpectation &e : kScanExpectations)
        known.insert(KeyTables::scanKey(e.scan, e.extended));
    // scanCodeRow finds every expected row, so an equal size means that the table holds nothing
    // else. The cast is there because QCOMPARE wants the same type on both sides.
    QCOMPARE(KeyTables::scanToVirtualKey().size(), std::size_t(105));
    QCOMPARE(KeyTables::scanCodeRows().size(), std::size_t(105));
    // The counter is an int, since a quint8 could never pass 0xFF and the loop would not end. With
    // both states of the flag this goes through 512 pairs.
    for (int scan = 0; scan <= 0xFF; ++scan) {
        for (bool extended : {false, true}) {
            const quint16 key = KeyTables::scanKey(quint8(scan), extended);
            if (known.count(key))
                continue;
            // The two combinations with their own scan codes are checked in specialKeys.
            if (scan == KeyTranslation::ScanBreak && extended)
                continue;
            // No Alt flag is passed, so scan code 0x54 must give 0 here too; it counts as Print
            // Screen only with Alt.
            QVERIFY2(KeyTranslation::usageFor(quint32(scan), extended ? Ext : 0) == 0,
                     qPrintable(QStringLiteral("scan %1 %2").arg(scan, 2, 16).arg(extended ? "E" : "")));
        }
    }
}

void TestKeyTranslation::virtualKeyTable_data()
{
    QTest::addColumn<quint8>("firstVk");
    QTest::addColumn<quint8>("lastVk");
    QTest::addColumn<quint8>("firstUsage");
    for (const VkRange &r : kVkRanges)
        QTest::newRow(r.name) << r.firstVk << r.lastVk << r.firstUsage;
}

void TestKeyTranslation::virtualKeyTable()
{
    QFETCH(quint8, firstVk);
    QFETCH(quint8, lastVk);
    QFETCH(quint8, firstUsage);
    // Walks the run to its last code, that one included. For F13 to F24, code 0x87 is 11 past 0x7C
    // and must give 0x68 + 11 = 0x73. The sum is an int, hence the cast back to quint8 for the
    // comparison.
    for (int vk = firstVk; vk <= lastVk; ++vk)
        QCOMPARE(KeyTables::usageFor(quint8(vk)), quint8(firstUsage + (vk - firstVk)));
}

void TestKeyTranslation::virtualKeysWithoutRowAreNoUsage()
{
    // Counts codes and not ranges, so a run of twelve keys adds twelve.
    int covered = 0;
    for (int vk = 0; vk <= 0xFF; ++vk) {
        const bool inRange = std::any_of(std::begin(kVkRanges), std::end(kVkRanges),
                                         [vk](const VkRange &r) { return vk >= r.firstVk && vk <= r.lastVk; });
        if (inRange)
            ++covered;
        else
            QVERIFY2(KeyTables::usageFor(quint8(vk)) == 0, qPrintable(QString::number(vk, 16)));
    }
    // Five runs make up 26 + 9 + 12 + 12 + 9 = 68 codes and the single keys another 53. A slip in
    // a range's limits shows up here.
    QCOMPARE(covered, 121);
    // All 121 codes have been found in the table by virtualKeyTable, so the equal size rules out
    // further ones.
    QCOMPARE(KeyTables::virtualKeyToUsage().size(), std::size_t(121));
}

void TestKeyTranslation::specialKeys_data()
{
    // Wider than the quint8 column of scanCodeRow, so that codes above 0xFF can be passed. The
    // values below carry a u suffix or a cast because each must have exactly its column's type.
    QTest::addColumn<quint32>("scan");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<quint8>("usage");
    QTest::newRow("Enter") << 0x1Cu << 0u << quint8(0x28);
    QTest::newRow("keypad Enter") << 0x1Cu << Ext << quint8(0x58);
    // Pause and Num Lock share scan code 0x45, and it is Num Lock that has the extended flag.
    QTest::newRow("Pause") << 0x45u << 0u << quint8(0x48);
    QTest::newRow("Num Lock") << 0x45u << Ext << quint8(0x53);
    // With Ctrl held, Pause arrives under the extended code 0x46, which has no row in the table,
    // and must still give the usage of Pause.
    QTest::newRow("Ctrl+Pause (Break)") << 0x46u << Ext << quint8(0x48);
    QTest::newRow("Ctrl+Pause with Alt held") << 0x46u << (Ext | Alt) << quint8(0x48);
    QTest::newRow("Scroll Lock is not Break") << 0x46u << 0u << quint8(0x47);
    QTest::newRow("Print Screen") << 0x37u << Ext << quint8(0x46);
    // With Alt held, Print Screen arrives as 0x54 and not 0x37. The Alt flag is what makes it a
    // key; the extended flag makes no difference, as the next row shows.
    QTest::newRow("Alt+Print Screen") << 0x54u << Alt << quint8(0x46);
    QTest::newRow("Alt+Print Screen extended") << 0x54u << (Ext | Alt) << quint8(0x46);
    QTest::newRow("scan 54 without Alt") << 0x54u << 0u << quint8(0);
    QTest::newRow("scan 54 extended without Alt") << 0x54u << Ext << quint8(0);
    // Alt changes the meaning of 0x54 only: 0x37 without the extended flag stays the keypad
    // asterisk.
    QTest::newRow("keypad asterisk with Alt") << 0x37u << Alt << quint8(0x55);
    // No usage by scan code, although the virtual-key table gives 0xE7 for the right Windows key.
    QTest::newRow("right Windows key") << 0x5Cu << Ext << quint8(0);
    QTest::newRow("left Windows key") << 0x5Bu << Ext << quint8(0xE3);
    QTest::newRow("left Windows key not extended") << 0x5Bu << 0u << quint8(0);
    QTest::newRow("left Shift") << 0x2Au << 0u << quint8(0xE1);
    QTest::newRow("right Shift") << 0x36u << Ext << quint8(0xE5);
    // Here the flag is part of the key: 0x36 is known only as an extended code, so without the
    // flag it is nothing.
    QTest::newRow("right Shift not extended") << 0x36u << 0u << quint8(0);
    QTest::newRow("left Ctrl") << 0x1Du << 0u << quint8(0xE0);
    QTest::newRow("right Ctrl") << 0x1Du << Ext << quint8(0xE4);
    QTest::newRow("left Alt") << 0x38u << 0u << quint8(0xE2);
    QTest::newRow("right Alt") << 0x38u << Ext << quint8(0xE6);
    QTest::newRow("scan 0") << 0x00u << 0u << quint8(0);
    QTest::newRow("scan FF") << 0xFFu << 0u << quint8(0);
    QTest::newRow("scan 100 is not scan 00") << 0x100u << 0u << quint8(0);
    // Cut down to eight bits, 0x11E would be 0x1E, the A key. The whole value has to be looked at
    // before it is narrowed; the two rows after this do the same for 0x1C and 0x46.
    QTest::newRow("scan 11E is not A") << 0x11Eu << 0u << quint8(0);
    QTest::newRow("scan 11C extended is not keypad Enter") << 0x11Cu << Ext << quint8(0);
    QTest::newRow("scan 146 extended is not Break") << 0x146u << Ext << quint8(0);
}

void TestKeyTranslation::specialKeys()
{
    QFETCH(quint32, scan);
    QFETCH(quint32, flags);
    QFETCH(quint8, usage);
    QCOMPARE(KeyTranslation::usageFor(scan, flags), usage);
}

// Only tables and functions are under test, so no application object is made and no display is
// needed.
QTEST_APPLESS_MAIN(TestKeyTranslation)
#include "tst_keytranslation.moc"
