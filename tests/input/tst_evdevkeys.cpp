// Linux key codes, restated as the Windows hook would report them, reach the
// usage a user expects of each key, through the same keyboard procedure.

#include "EvdevKeyConverter.h"
#include "EvdevUsage.h"
#include "KeyTranslation.h"

#include <QTest>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <set>

namespace {

// One key: the name labels the data row, the code goes into the converter and the usage must come
// out of the translation. A usage of 0 marks a key that converts but reports nothing.
struct Expectation {
    const char *name;
    quint16 code;
    quint8 usage;
};

// Written out by hand, so that the converter's own rows are checked against a second source. A key
// added to or removed from the converter needs the same change here and in the count that
// everyRowIsExpected() checks.
constexpr Expectation kExpected[] = {
    {"Esc", KEY_ESC, 0x29},
    {"1", KEY_1, 0x1E}, {"2", KEY_2, 0x1F}, {"3", KEY_3, 0x20}, {"4", KEY_4, 0x21}, {"5", KEY_5, 0x22},
    {"6", KEY_6, 0x23}, {"7", KEY_7, 0x24}, {"8", KEY_8, 0x25}, {"9", KEY_9, 0x26}, {"0", KEY_0, 0x27},
    {"minus", KEY_MINUS, 0x2D}, {"equals", KEY_EQUAL, 0x2E},
    {"Backspace", KEY_BACKSPACE, 0x2A}, {"Tab", KEY_TAB, 0x2B},
    {"Q", KEY_Q, 0x14}, {"W", KEY_W, 0x1A}, {"E", KEY_E, 0x08}, {"R", KEY_R, 0x15}, {"T", KEY_T, 0x17},
    {"Y", KEY_Y, 0x1C}, {"U", KEY_U, 0x18}, {"I", KEY_I, 0x0C}, {"O", KEY_O, 0x12}, {"P", KEY_P, 0x13},
    {"left bracket", KEY_LEFTBRACE, 0x2F}, {"right bracket", KEY_RIGHTBRACE, 0x30},
    {"Enter", KEY_ENTER, 0x28},
    {"left Ctrl", KEY_LEFTCTRL, 0xE0},
    {"A", KEY_A, 0x04}, {"S", KEY_S, 0x16}, {"D", KEY_D, 0x07}, {"F", KEY_F, 0x09}, {"G", KEY_G, 0x0A},
    {"H", KEY_H, 0x0B}, {"J", KEY_J, 0x0D}, {"K", KEY_K, 0x0E}, {"L", KEY_L, 0x0F},
    {"semicolon", KEY_SEMICOLON, 0x33}, {"apostrophe", KEY_APOSTROPHE, 0x34}, {"grave", KEY_GRAVE, 0x35},
    {"left Shift", KEY_LEFTSHIFT, 0xE1},
    {"backslash", KEY_BACKSLASH, 0x31},
    {"Z", KEY_Z, 0x1D}, {"X", KEY_X, 0x1B}, {"C", KEY_C, 0x06}, {"V", KEY_V, 0x19}, {"B", KEY_B, 0x05},
    {"N", KEY_N, 0x11}, {"M", KEY_M, 0x10},
    {"comma", KEY_COMMA, 0x36}, {"period", KEY_DOT, 0x37}, {"slash", KEY_SLASH, 0x38},
    {"right Shift", KEY_RIGHTSHIFT, 0xE5},
    {"keypad asterisk", KEY_KPASTERISK, 0x55},
    {"left Alt", KEY_LEFTALT, 0xE2},
    {"Space", KEY_SPACE, 0x2C},
    {"Caps Lock", KEY_CAPSLOCK, 0x39},
    {"F1", KEY_F1, 0x3A}, {"F2", KEY_F2, 0x3B}, {"F3", KEY_F3, 0x3C}, {"F4", KEY_F4, 0x3D},
    {"F5", KEY_F5, 0x3E}, {"F6", KEY_F6, 0x3F}, {"F7", KEY_F7, 0x40}, {"F8", KEY_F8, 0x41},
    {"F9", KEY_F9, 0x42}, {"F10", KEY_F10, 0x43},
    {"Num Lock", KEY_NUMLOCK, 0x53},
    {"Scroll Lock", KEY_SCROLLLOCK, 0x47},
    {"keypad 7", KEY_KP7, 0x5F}, {"keypad 8", KEY_KP8, 0x60}, {"keypad 9", KEY_KP9, 0x61},
    {"keypad minus", KEY_KPMINUS, 0x56},
    {"keypad 4", KEY_KP4, 0x5C}, {"keypad 5", KEY_KP5, 0x5D}, {"keypad 6", KEY_KP6, 0x5E},
    {"keypad plus", KEY_KPPLUS, 0x57},
    {"keypad 1", KEY_KP1, 0x59}, {"keypad 2", KEY_KP2, 0x5A}, {"keypad 3", KEY_KP3, 0x5B},
    {"keypad 0", KEY_KP0, 0x62}, {"keypad period", KEY_KPDOT, 0x63},
    {"ISO key beside left Shift", KEY_102ND, 0x64},
    {"F11", KEY_F11, 0x44}, {"F12", KEY_F12, 0x45},
    {"keypad Enter", KEY_KPENTER, 0x58},
    {"right Ctrl", KEY_RIGHTCTRL, 0xE4},
    {"keypad slash", KEY_KPSLASH, 0x54},
    {"Print Screen", KEY_SYSRQ, 0x46},
    {"right Alt", KEY_RIGHTALT, 0xE6},
    {"Home", KEY_HOME, 0x4A}, {"Up", KEY_UP, 0x52}, {"Page Up", KEY_PAGEUP, 0x4B},
    {"Left", KEY_LEFT, 0x50}, {"Right", KEY_RIGHT, 0x4F},
    {"End", KEY_END, 0x4D}, {"Down", KEY_DOWN, 0x51}, {"Page Down", KEY_PAGEDOWN, 0x4E},
    {"Insert", KEY_INSERT, 0x49}, {"Delete", KEY_DELETE, 0x4C},
    {"Pause", KEY_PAUSE, 0x48},
    {"left Windows key", KEY_LEFTMETA, 0xE3},
    {"right Windows key (no usage)", KEY_RIGHTMETA, 0x00},
    {"Application key", KEY_COMPOSE, 0x65},
    {"F23", KEY_F23, 0x72},
};

// Hands on only the scan code and the flags; the message plays no part in finding the usage.
// Release events come through here with FlagUp set and must still give the usage of the press.
quint8 usageOf(const HookKeyEvent &event)
{
    return KeyTranslation::usageFor(event.data.scanCode, event.data.flags);
}

}  // namespace

// The tests look at the same keys from several sides: each key alone, the set of known codes,
// codes that must be refused, the state that Alt leaves behind, and a second lookup that must
// agree with the first.
class TestEvdevKeys : public QObject {
    Q_OBJECT

private slots:
    void key_data();
    void key();
    void everyRowIsExpected();
    void unknownKeys_data();
    void unknownKeys();
    void altChangesPrintScreenAndMessages();
    void oneStepTableAgreesWithTwoSteps();
};

void TestEvdevKeys::key_data()
{
    QTest::addColumn<quint16>("code");
    QTest::addColumn<quint8>("usage");
    for (const Expectation &e : kExpected)
        QTest::newRow(e.name) << e.code << e.usage;
}

void TestEvdevKeys::key()
{
    QFETCH(quint16, code);
    QFETCH(quint8, usage);
    // A new converter for each row, because it remembers a held Alt from one convert() to the
    // next, which would change the messages of the keys that follow.
    EvdevKeyConverter converter;
    const std::optional<HookKeyEvent> pressed = converter.convert(code, true);
    QVERIFY(pressed);
    QCOMPARE(usageOf(*pressed), usage);
    // Pressing Alt already counts as Alt being held, so its own press is a system key message.
    // Once it is let go no Alt is held, so its release is a plain WmKeyUp like that of the other
    // keys.
    const bool isAlt = code == KEY_LEFTALT || code == KEY_RIGHTALT;
    QCOMPARE(pressed->message, isAlt ? HookEvent::WmSysKeyDown : HookEvent::WmKeyDown);
    QCOMPARE(pressed->data.flags & HookEvent::FlagUp, 0u);
    const std::optional<HookKeyEvent> released = converter.convert(code, false);
    QVERIFY(released);
    // The release has to lead to the same usage as the press, or the key would stay down for
    // whoever pairs the two.
    QCOMPARE(usageOf(*released), usage);
    QCOMPARE(released->message, HookEvent::WmKeyUp);
    QCOMPARE(released->data.flags & HookEvent::FlagUp, HookEvent::FlagUp);
}

void TestEvdevKeys::everyRowIsExpected()
{
    // The converter knows exactly the keys above: none is missing and none is extra.
    std::set<quint16> expected;
    for (const Expectation &e : kExpected)
        expected.insert(e.code);
    std::set<quint16> mapped;
    // insert() reports false in its second member when the code is already there, so a code with
    // two rows fails here and is named in decimal. Comparing the sets alone would hide the
    // duplicate.
    for (const EvdevKeyRow &row : EvdevKeyConverter::rows())
        QVERIFY2(mapped.insert(row.evdevCode).second, qPrintable(QString::number(row.evdevCode)));
    QCOMPARE(mapped, expected);
    // The set comparison still passes when the same key is dropped from both tables; the fixed
    // count catches that.
    QCOMPARE(mapped.size(), std::size_t(106));
}

void TestEvdevKeys::unknownKeys_data()
{
    QTest::addColumn<quint16>("code");
    // The casts are needed because the key names are plain int constants, while the column holds
    // quint16 and QtTest insists on the exact type.
    QTest::newRow("reserved 0") << quint16(KEY_RESERVED);
    QTest::newRow("non-US hash (no row)") << quint16(84);
    // F13 and F24 are refused although F23 has a row, so the function keys above F12 are not
    // accepted as a range.
    QTest::newRow("F13") << quint16(KEY_F13);
    QTest::newRow("F24") << quint16(KEY_F24);
    QTest::newRow("mute") << quint16(KEY_MUTE);
    QTest::newRow("keypad comma") << quint16(KEY_KPCOMMA);
    // An X keycode is the evdev code plus 8, so 247 becomes 255, the largest one, and 248 is the
    // first code that no longer fits.
    QTest::newRow("last X keycode") << quint16(247);
    QTest::newRow("beyond X keycodes") << quint16(248);
    QTest::newRow("largest code") << quint16(0xFFFF);
}

void TestEvdevKeys::unknownKeys()
{
    QFETCH(quint16, code);
    EvdevKeyConverter converter;
    QVERIFY(!converter.convert(code, true));
    // A release of an unknown key is refused as well, so neither half of a keystroke gets through.
    QVERIFY(!converter.convert(code, false));
}

void TestEvdevKeys::altChangesPrintScreenAndMessages()
{
    // One converter serves the whole test, since each step depends on the Alt state left by the
    // steps before it.
    EvdevKeyConverter converter;
    QVERIFY(converter.convert(KEY_LEFTALT, true));
    QVERIFY(converter.altHeld());

    // With Alt held Print Screen arrives as SysRq, 0x54 with the Alt-down flag, and still means 0x46.
    std::optional<HookKeyEvent> e = converter.convert(KEY_SYSRQ, true);
    QCOMPARE(e->data.scanCode, 0x54u);
    // The flags are compared as a whole: besides the Alt flag nothing may be set, not even
    // FlagExtended, which Print Screen carries without Alt.
    QCOMPARE(e->data.flags, HookEvent::FlagAltDown);
    QCOMPARE(e->message, HookEvent::WmSysKeyDown);
    QCOMPARE(usageOf(*e), quint8(0x46));

    e = converter.convert(KEY_A, true);
    QCOMPARE(e->message, HookEvent::WmSysKeyDown);
    QCOMPARE(e->data.flags, HookEvent::FlagAltDown);

    // Either Alt counts; Alt stays held while one side is.
    QVERIFY(converter.convert(KEY_RIGHTALT, true));
    // Right Alt went down before left Alt comes up, so a single flag cleared by either release
    // would fail the next check. The two sides have to be remembered separately.
    QVERIFY(converter.convert(KEY_LEFTALT, false));
    QVERIFY(converter.altHeld());
    QVERIFY(converter.convert(KEY_RIGHTALT, false));
    QVERIFY(!converter.altHeld());

    // This releases the Print Screen pressed above, but Alt is up by now. The press came as 0x54
    // and the release comes as extended 0x37; both give 0x46, so they still form a pair.
    e = converter.convert(KEY_SYSRQ, false);
    QCOMPARE(e->data.scanCode, 0x37u);
    QCOMPARE(e->data.flags, HookEvent::FlagExtended | HookEvent::FlagUp);
    QCOMPARE(e->message, HookEvent::WmKeyUp);
    QCOMPARE(usageOf(*e), quint8(0x46));
}

// The generated one-step table gives every key code, known or not, the usage
// the capture's two steps give it (scan code, then virtual key, then usage).
void TestEvdevKeys::oneStepTableAgreesWithTwoSteps()
{
    int withUsage = 0;
    // The last value lies one beyond the largest code Linux defines, so a lookup past the end is
    // tried too.
    for (int code = 0; code <= KEY_MAX + 1; ++code) {
        // It must be new for each code: the loop presses left Alt and never releases it, and with
        // Alt still held Print Screen, a later code, would arrive as 0x54.
        EvdevKeyConverter converter;
        const std::optional<HookKeyEvent> pressed = converter.convert(quint16(code), true);
        // A code without a row and a key without a usage both become 0 here, because the one-step
        // lookup returns 0 for either.
        const quint8 twoSteps = pressed ? usageOf(*pressed) : 0;
        const quint8 oneStep = EvdevUsage::usageFor(quint16(code));
        QVERIFY2(oneStep == twoSteps, qPrintable(QStringLiteral("key code %1: one step 0x%2, two steps 0x%3")
                                                     .arg(code)
                                                     .arg(oneStep, 2, 16, QLatin1Char('0'))
                                                     .arg(twoSteps, 2, 16, QLatin1Char('0'))));
        withUsage += oneStep ? 1 : 0;
    }
    // Every key of the converter but the right Windows key has a usage.
    QCOMPARE(withUsage, int(EvdevKeyConverter::rows().size()) - 1);
    // A row with usage 0, a second row for the same code or a row outside the loop's range would
    // make the table larger than the count.
    QCOMPARE(EvdevUsage::rows().size(), std::size_t(withUsage));
    // The order is by key code, ascending. is_sorted() accepts equal neighbours; the size check
    // above is what speaks against duplicates.
    QVERIFY(std::is_sorted(EvdevUsage::rows().begin(), EvdevUsage::rows().end(),
                           [](const EvdevUsage::Row &a, const EvdevUsage::Row &b) { return a.evdevCode < b.evdevCode; }));
}

QTEST_APPLESS_MAIN(TestEvdevKeys)
#include "tst_evdevkeys.moc"
