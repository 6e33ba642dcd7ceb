// The restore chord as a passive grab on a private Xvfb: Shift+Alt+F12 with
// either side's keys, with Ctrl and with the lock keys on is reported; F12
// with anything less is not; another program holding the chord makes the
// grab fail, and stopping gives the chord back.

#include "X11ChordGrab.h"
#include "support/XvfbServer.h"

#include <QTest>

#include <linux/input-event-codes.h>

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

struct Step {
    // Kernel numbering, as in KEY_F12 = 88; inject() turns it into the X key code.
    int code;  // Linux key code
    bool press;
};

QList<Step> tap(int code)
{
    return {{code, true}, {code, false}};
}

// Presses the modifiers in the given order, taps the key while they are held, then lets go in
// reverse order. Two modifiers therefore give six steps, and no key stays down for the next
// injection.
QList<Step> keys(std::initializer_list<int> modifiers, int key = KEY_F12)
{
    QList<Step> steps;
    for (int m : modifiers)
        steps.append({m, true});
    steps += tap(key);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        steps.append({*it, false});
    return steps;
}

}  // namespace

// The steps column of the data table is stored by metatype. The macro specialises a Qt template,
// so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class TestChordGrab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void chord_data();
    void chord();
    void grabsEveryLockCombination();
    void heldByAnotherProgram();
    void noDisplay();

private:
    void inject(const QList<Step> &steps);

    support::XvfbServer m_xvfb;
    // The test's own connection, used only to send keys; each grab is given the display name
    // instead.
    Display *m_injector = nullptr;
};

void TestChordGrab::initTestCase()
{
    QString error;
    QVERIFY2(m_xvfb.start(&error), qPrintable(error));
    m_injector = XOpenDisplay(m_xvfb.displayName().constData());
    QVERIFY(m_injector);
}

void TestChordGrab::cleanupTestCase()
{
    // Still null when initTestCase() stopped before the display was opened.
    if (m_injector)
        XCloseDisplay(m_injector);
}

void TestChordGrab::inject(const QList<Step> &steps)
{
    // X key codes on Linux are the kernel's plus 8, so KEY_F12 goes out as 96.
    for (const Step &s : steps)
        XTestFakeKeyEvent(m_injector, unsigned(s.code + 8), s.press, CurrentTime);
    // Returns once the server has handled the keys. The grab's callback may still be pending, so
    // callers wait for the count.
    XSync(m_injector, False);
}

void TestChordGrab::chord_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("presses");

    QTest::newRow("left Shift, left Alt") << keys({KEY_LEFTSHIFT, KEY_LEFTALT}) << 1;
    QTest::newRow("right Alt, right Shift") << keys({KEY_RIGHTALT, KEY_RIGHTSHIFT}) << 1;
    QTest::newRow("with Ctrl") << keys({KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT}) << 1;
    // A lock key toggles on each tap, and all rows share one server: the closing tap turns the
    // lock off again for the next row.
    QTest::newRow("Caps Lock on") << tap(KEY_CAPSLOCK) + keys({KEY_LEFTSHIFT, KEY_LEFTALT}) + tap(KEY_CAPSLOCK) << 1;
    QTest::newRow("Num Lock on") << tap(KEY_NUMLOCK) + keys({KEY_LEFTSHIFT, KEY_LEFTALT}) + tap(KEY_NUMLOCK) << 1;
    QTest::newRow("Caps and Num Lock on, Ctrl held")
        << tap(KEY_CAPSLOCK) + tap(KEY_NUMLOCK) + keys({KEY_RIGHTCTRL, KEY_RIGHTSHIFT, KEY_LEFTALT})
               + tap(KEY_NUMLOCK) + tap(KEY_CAPSLOCK)
        << 1;
    QTest::newRow("F12 twice while the modifiers are held")
        << QList<Step>{{KEY_LEFTSHIFT, true}, {KEY_LEFTALT, true}} + tap(KEY_F12) + tap(KEY_F12)
               + QList<Step>{{KEY_LEFTALT, false}, {KEY_LEFTSHIFT, false}}
        << 2;
    // From here on the rows expect no report at all, so in chord() only the closing plain chord
    // counts.
    QTest::newRow("F12 alone") << tap(KEY_F12) << 0;
    QTest::newRow("Shift+F12") << keys({KEY_LEFTSHIFT}) << 0;
    QTest::newRow("Alt+F12") << keys({KEY_LEFTALT}) << 0;
    QTest::newRow("Ctrl+Alt+F12") << keys({KEY_LEFTCTRL, KEY_LEFTALT}) << 0;
    QTest::newRow("Shift+Alt+F11") << keys({KEY_LEFTSHIFT, KEY_LEFTALT}, KEY_F11) << 0;
    QTest::newRow("Shift+Alt+A") << keys({KEY_LEFTSHIFT, KEY_LEFTALT}, KEY_A) << 0;
}

void TestChordGrab::chord()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, presses);
    X11ChordGrab grab(m_xvfb.displayName());
    int pressed = 0;
    QVERIFY(grab.start([&pressed] { ++pressed; }));
    inject(steps);
    // Then the plain chord once more: when it has arrived, so has everything before it.
    inject(keys({KEY_LEFTSHIFT, KEY_LEFTALT}));
    QTRY_COMPARE_WITH_TIMEOUT(pressed, presses + 1, 5000);
    // The wait above ends as soon as the count matches. A surplus report arriving just after would
    // go unnoticed without this pause and the second comparison.
    QTest::qWait(50);
    QCOMPARE(pressed, presses + 1);
}

void TestChordGrab::grabsEveryLockCombination()
{
    // Xvfb's keymap: Alt keys on Mod1, Num Lock on Mod2, no Scroll Lock modifier.
    X11ChordGrab grab(m_xvfb.displayName());
    QVERIFY(grab.grabbedStates().empty());
    QVERIFY(grab.start([] {}));
    // Shift and Alt are in every state; Ctrl on or off times four lock combinations makes eight.
    std::vector<unsigned int> expected;
    for (unsigned int ctrl : {0u, unsigned(ControlMask)}) {
        for (unsigned int lock : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
            expected.push_back(ShiftMask | Mod1Mask | ctrl | lock);
    }
    // The loops yield 9, 11, 25, 27, 13, 15, 29, 31, while the comparison depends on order and
    // grabbedStates() is expected ascending.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(grab.grabbedStates(), expected);
    grab.stop();
    QVERIFY(grab.grabbedStates().empty());
}

void TestChordGrab::heldByAnotherProgram()
{
    X11ChordGrab first(m_xvfb.displayName());
    X11ChordGrab second(m_xvfb.displayName());
    int firstPressed = 0;
    int secondPressed = 0;
    QVERIFY(first.start([&firstPressed] { ++firstPressed; }));
    // The X server refuses a key combination that another client has already grabbed. The failed
    // start must leave no partial grabs behind, and the same object must be able to start later.
    QVERIFY(!second.start([&secondPressed] { ++secondPressed; }));
    QVERIFY(second.grabbedStates().empty());
    inject(keys({KEY_LEFTSHIFT, KEY_LEFTALT}));
    QTRY_COMPARE_WITH_TIMEOUT(firstPressed, 1, 5000);

    // Given back: now the second one gets it.
    first.stop();
    QVERIFY(second.start([&secondPressed] { ++secondPressed; }));
    inject(keys({KEY_LEFTSHIFT, KEY_LEFTALT}));
    QTRY_COMPARE_WITH_TIMEOUT(secondPressed, 1, 5000);
    // The second chord went to the new holder alone; the stopped grab no longer counts.
    QCOMPARE(firstPressed, 1);
}

void TestChordGrab::noDisplay()
{
    // The added digits name a display with no server behind it, as :5 would become :5999.
    X11ChordGrab grab(m_xvfb.displayName() + "999");
    QVERIFY(!grab.start([] {}));
    QVERIFY(grab.grabbedStates().empty());
}

// Without a GUI application the test needs no display before initTestCase() has started one.
QTEST_GUILESS_MAIN(TestChordGrab)
#include "tst_chordgrab.moc"
