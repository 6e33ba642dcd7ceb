// Shift+Alt+F12 restores the hidden main window, and nothing else does; the
// whole chord reported at once (by the chord grab) does the same.

#include "RestoreChord.h"

#include <QTest>

namespace {

// One step of a key sequence, in the order that watchRestoreKeys takes its arguments.
struct Key {
    bool isDown;
    quint8 usage;
};

// Keyboard usages, not virtual keys or scan codes. Both sides of Shift and Alt are listed because
// either side has to work.
constexpr quint8 LShift = 0xE1, RShift = 0xE5, LAlt = 0xE2, RAlt = 0xE6, LCtrl = 0xE0, F12 = 0x45, F11 = 0x44;

Key press(quint8 usage)
{
    return {true, usage};
}

Key release(quint8 usage)
{
    return {false, usage};
}

}  // namespace

// QFETCH takes the list out of a QVariant, which needs the type to be declared, after Key is
// complete and outside any namespace.
Q_DECLARE_METATYPE(QList<Key>)

class TestRestoreChord : public QObject {
    Q_OBJECT

private slots:
    void chord_data();
    void chord();
    void wholeChord_data();
    void wholeChord();
};

void TestRestoreChord::chord_data()
{
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<bool>("hidden");
    // A number and not a yes or no, because one sequence can restore more than once.
    QTest::addColumn<int>("restores");

    QTest::newRow("Shift+Alt+F12, hidden") << QList<Key>{press(LShift), press(LAlt), press(F12)} << true << 1;
    QTest::newRow("Shift+Alt+F12, visible") << QList<Key>{press(LShift), press(LAlt), press(F12)} << false << 0;
    QTest::newRow("Alt first, right-hand keys") << QList<Key>{press(RAlt), press(RShift), press(F12)} << true << 1;
    QTest::newRow("mixed sides") << QList<Key>{press(RShift), press(LAlt), press(F12)} << true << 1;
    // Further modifiers do not spoil the chord: Ctrl is held here and the window still comes back.
    QTest::newRow("with Ctrl held") << QList<Key>{press(LCtrl), press(LShift), press(LAlt), press(F12)} << true << 1;
    // Shift and Alt stay held between the two presses, so each press of F12 restores again. The
    // test's hidden flag stays true throughout, which is why the count reaches 2.
    QTest::newRow("F12 pressed twice") << QList<Key>{press(LShift), press(LAlt), press(F12), release(F12), press(F12)}
                                       << true << 2;
    QTest::newRow("F12 release does not restore")
        << QList<Key>{press(LShift), press(LAlt), release(F12)} << true << 0;
    QTest::newRow("Shift only") << QList<Key>{press(LShift), press(F12)} << true << 0;
    QTest::newRow("Alt only") << QList<Key>{press(LAlt), press(F12)} << true << 0;
    QTest::newRow("Ctrl+Alt+F12") << QList<Key>{press(LCtrl), press(LAlt), press(F12)} << true << 0;
    QTest::newRow("Shift+Alt+F11") << QList<Key>{press(LShift), press(LAlt), press(F11)} << true << 0;
    QTest::newRow("Shift released before F12")
        << QList<Key>{press(LShift), press(LAlt), release(LShift), press(F12)} << true << 0;
    QTest::newRow("Alt released before F12")
        << QList<Key>{press(LShift), press(LAlt), release(LAlt), press(F12)} << true << 0;
    // One flag per modifier: releasing one side clears it while the other side is still held.
    QTest::newRow("one Shift released, other still held")
        << QList<Key>{press(LShift), press(RShift), press(LAlt), release(RShift), press(F12)} << true << 0;
    QTest::newRow("one Alt released, other still held")
        << QList<Key>{press(LShift), press(LAlt), press(RAlt), release(LAlt), press(F12)} << true << 0;
    // Only the press of F12 sets off the restore, so modifiers that arrive after it do not
    // complete the chord.
    QTest::newRow("F12 before the modifiers") << QList<Key>{press(F12), press(LShift), press(LAlt)} << true << 0;
}

void TestRestoreChord::chord()
{
    QFETCH(QList<Key>, keys);
    QFETCH(bool, hidden);
    QFETCH(int, restores);
    int restored = 0;
    // The first callback tells whether the window is hidden, the second counts the restores. Both
    // refer to locals declared before the chord, so these outlive it.
    RestoreChord chord([&hidden] { return hidden; }, [&restored] { ++restored; });
    for (const Key &k : keys)
        chord.watchRestoreKeys(k.isDown, k.usage);
    QCOMPARE(restored, restores);
}

void TestRestoreChord::wholeChord_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("restores");
    QTest::newRow("hidden") << true << 1;
    QTest::newRow("shown") << false << 0;
}

void TestRestoreChord::wholeChord()
{
    QFETCH(bool, hidden);
    QFETCH(int, restores);
    int restored = 0;
    RestoreChord chord([&hidden] { return hidden; }, [&restored] { ++restored; });
    // No key has been fed in before this call, so only the hidden state decides the result.
    chord.chordPressed();
    QCOMPARE(restored, restores);
    // The grab does not go through the key flags.
    QVERIFY(!chord.shiftHeld());
    QVERIFY(!chord.altHeld());
}

QTEST_APPLESS_MAIN(TestRestoreChord)
#include "tst_restorechord.moc"
