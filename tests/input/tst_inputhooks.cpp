// The process-wide hooks: the keyboard procedure with its repeat filter, the
// mouse procedure, handler registration, the copy-data filter and the
// install/remove life cycle of the capture backend.

#include "HookEvents.h"
#include "InputHooks.h"

#include <QTest>

using namespace HookEvent;

namespace {

// The arguments of one keyboardProc() call. Hook code and message are separate fields so that a
// row can also send combinations that down() and up() never build.
struct KeyStep {
    int hookCode;
    quint32 message;
    quint32 scanCode;
    quint32 flags;
};

// The arguments of one mouseProc() call, with the position in signed coordinates.
struct MouseStep {
    int hookCode;
    quint32 message;
    qint32 x;
    qint32 y;
};

KeyStep down(quint32 scan, quint32 flags = 0)
{
    return {HcAction, WmKeyDown, scan, flags};
}

// Adds FlagUp to the given flags, so an extended key needs only FlagExtended in both its press and
// its release.
KeyStep up(quint32 scan, quint32 flags = 0)
{
    return {HcAction, WmKeyUp, scan, flags | FlagUp};
}

// Shared by the three recorders below, which are plain functions and have no object to store into.
// init() empties it before each row.
QStringList reports;

// The context must be null or the address of a const char pointer, not the text itself, because it
// is dereferenced once before printing. Null prints as "-", and usage 4 prints as "04".
void recordKey(quint8 usage, bool isDown, void *context)
{
    reports << QStringLiteral("%1 %2 %3")
                   .arg(usage, 2, 16, QLatin1Char('0'))
                   .arg(isDown ? "down" : "up")
                   .arg(context ? *static_cast<const char *const *>(context) : "-");
}

void recordMouse(quint8 code, bool isDown, qint32 x, qint32 y, void *)
{
    reports << QStringLiteral("%1 %2 %3,%4").arg(code, 2, 16).arg(isDown ? "down" : "up").arg(x).arg(y);
}

// Leaves the message's bytes alone, so a message without data can be recorded too.
void recordCopyData(const CopyDataMessage &message, void *)
{
    reports << QStringLiteral("copy %1 %2").arg(message.dwData).arg(message.cbData);
}

// A backend that only logs what is done to it.
QStringList backendLog;

// Stands in for a real capture. The id tells successive instances apart in the log, and
// startSucceeds decides what start() answers.
class FakeBackend : public InputCaptureBackend {
public:
    FakeBackend(int id, bool startSucceeds) : m_id(id), m_startSucceeds(startSucceeds) {}
    // Logging the destruction lets the tests see when InputHooks gives up a backend, and that a
    // running one is stopped first.
    ~FakeBackend() override { backendLog << QStringLiteral("destroy %1").arg(m_id); }
    bool start(KeyboardProc keyboard, MouseProc mouse) override
    {
        // Logged before the result is returned, so a start that fails shows up as well.
        backendLog << QStringLiteral("start %1").arg(m_id);
        keyboardProc = keyboard;
        mouseProc = mouse;
        return m_startSucceeds;
    }
    void stop() override { backendLog << QStringLiteral("stop %1").arg(m_id); }

    // Static because InputHooks owns the instance and a test has no pointer to it. They hold what
    // the latest start() was given and are not reset by stop(), so a test can send events as the
    // capture would.
    static inline KeyboardProc keyboardProc = nullptr;
    static inline MouseProc mouseProc = nullptr;

private:
    int m_id;
    bool m_startSucceeds;
};

}  // namespace

// Lets QtTest carry these lists in data columns. The macro has to stand at global scope, hence
// after the unnamed namespace that holds the step types.
Q_DECLARE_METATYPE(QList<KeyStep>)
Q_DECLARE_METATYPE(QList<MouseStep>)

class TestInputHooks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keySequence_data();
    void keySequence();
    void mouseSequence_data();
    void mouseSequence();
    void handlersAreReplacedAndCleared();
    void copyDataFilter();
    void installLifeCycle();
    void keyReleasedBetweenCapturesIsPressedAfresh();
    void installFailure_data();
    void installFailure();
};

// Runs before every row. The hooks are process-wide, so handlers left by the previous test must be
// replaced; no copy-data handler is set, because copyDataFilter() starts by checking that case.
void TestInputHooks::init()
{
    reports.clear();
    backendLog.clear();
    InputHooks::setKeyHandler(&recordKey, nullptr);
    InputHooks::setMouseHandler(&recordMouse, nullptr);
    InputHooks::setCopyDataHandler(nullptr, nullptr);
}

void TestInputHooks::cleanup()
{
    // Every row leaves all keys up, so the rows do not depend on each other.
    for (int usage = 0; usage < 256; ++usage)
        QVERIFY2(!InputHooks::isUsageDown(quint8(usage)), qPrintable(QString::number(usage, 16)));
    // Comes after the check on purpose: a new capture starts with no key held, so ending the old
    // one first could hide a key that a row left down.
    InputHooks::remove();
    // The factory of installLifeCycle() refers to a local counter of that test, so it must not
    // stay registered.
    InputHooks::setBackendFactory(nullptr);
}

void TestInputHooks::keySequence_data()
{
    QTest::addColumn<QList<KeyStep>>("steps");
    QTest::addColumn<QStringList>("expected");
    // The scan code of the A key, which is reported as usage 04.
    const quint32 A = 0x1E;
    QTest::newRow("held key is reported once")
        << QList<KeyStep>{down(A), down(A), down(A), up(A)} << QStringList{"04 down -", "04 up -"};
    // The filter passes on changes only: a release counts only if the press was seen.
    QTest::newRow("release without press is not reported") << QList<KeyStep>{up(A)} << QStringList{};
    // Of five steps two are reported. The first release has no press, the second press is a repeat
    // and the last release finds the key already up.
    QTest::newRow("key held before start: first repeat is the press")
        << QList<KeyStep>{up(A), down(A), down(A), up(A), up(A)} << QStringList{"04 down -", "04 up -"};
    // Neither step has FlagUp, so the release is recognised by its message.
    QTest::newRow("system key messages")
        << QList<KeyStep>{{HcAction, WmSysKeyDown, A, FlagAltDown}, {HcAction, WmSysKeyUp, A, FlagAltDown}}
        << QStringList{"04 down -", "04 up -"};
    // The second step says key down, yet the hook code 3 turns it into a release. If it were taken
    // as a repeat, A would stay down and cleanup() would fail.
    QTest::newRow("hook code other than action counts as release")
        << QList<KeyStep>{down(A), {3, WmKeyDown, A, 0}} << QStringList{"04 down -", "04 up -"};
    QTest::newRow("other message counts as release")
        << QList<KeyStep>{down(A), {HcAction, 0x0102, A, 0}} << QStringList{"04 down -", "04 up -"};
    QTest::newRow("left and right Shift are distinct")
        << QList<KeyStep>{down(0x2A), down(0x36, FlagExtended), up(0x2A), up(0x36, FlagExtended)}
        << QStringList{"e1 down -", "e5 down -", "e1 up -", "e5 up -"};
    // Both keys have scan code 0x1D and only FlagExtended separates e0 from e4. They are released
    // in the opposite order to show that each is tracked for itself.
    QTest::newRow("left and right Ctrl are distinct")
        << QList<KeyStep>{down(0x1D), down(0x1D, FlagExtended), up(0x1D, FlagExtended), up(0x1D)}
        << QStringList{"e0 down -", "e4 down -", "e4 up -", "e0 up -"};
    QTest::newRow("keypad Enter and Enter")
        << QList<KeyStep>{down(0x1C, FlagExtended), down(0x1C), up(0x1C), up(0x1C, FlagExtended)}
        << QStringList{"58 down -", "28 down -", "28 up -", "58 up -"};
    // Scan code 0x45 is Num Lock with FlagExtended and Pause without it, so losing the flag would
    // swap one key for the other.
    QTest::newRow("Num Lock and Pause")
        << QList<KeyStep>{down(0x45, FlagExtended), up(0x45, FlagExtended), down(0x45), up(0x45)}
        << QStringList{"53 down -", "53 up -", "48 down -", "48 up -"};
    // With Ctrl held Pause arrives under another scan code, extended 0x46, and must still give 48.
    QTest::newRow("Ctrl+Pause")
        << QList<KeyStep>{down(0x1D), down(0x46, FlagExtended), up(0x46, FlagExtended), up(0x1D)}
        << QStringList{"e0 down -", "48 down -", "48 up -", "e0 up -"};
    QTest::newRow("Print Screen then Alt+Print Screen")
        << QList<KeyStep>{down(0x37, FlagExtended), up(0x37, FlagExtended), down(0x38),
                          {HcAction, WmSysKeyDown, 0x54, FlagAltDown}, {HcAction, WmSysKeyUp, 0x54, FlagAltDown},
                          up(0x38)}
        << QStringList{"46 down -", "46 up -", "e2 down -", "46 down -", "46 up -", "e2 up -"};
    // Press and release have different scan codes, 0x37 and 0x54, but both give 46. Held keys must
    // therefore be tracked by usage; tracked by scan code, the release would be dropped and 46
    // would stay down.
    QTest::newRow("Print Screen pressed alone, released with Alt")
        << QList<KeyStep>{down(0x37, FlagExtended), {HcAction, WmSysKeyUp, 0x54, FlagAltDown}}
        << QStringList{"46 down -", "46 up -"};
    // The right key has no usage, so neither its press nor its release is reported.
    QTest::newRow("right Windows key yields nothing, left yields E3")
        << QList<KeyStep>{down(0x5C, FlagExtended), up(0x5C, FlagExtended), down(0x5B, FlagExtended),
                          up(0x5B, FlagExtended)}
        << QStringList{"e3 down -", "e3 up -"};
    // 0x54 means Print Screen only together with the Alt flag. 0x11E must not be cut down to its
    // low byte, 0x1E, which would report A. The press of 0x00 has no release, which shows that a
    // key without usage is not remembered as held.
    QTest::newRow("keys without usage") << QList<KeyStep>{down(0x54), up(0x54), down(0x11E), up(0x11E), down(0x00)}
                                        << QStringList{};
    // Seven steps give six reports: only the second press of A is a repeat, and other keys going
    // down or up around it do not disturb its state.
    QTest::newRow("interleaved keys")
        << QList<KeyStep>{down(0x2A), down(A), down(A), down(0x30), up(A), up(0x30), up(0x2A)}
        << QStringList{"e1 down -", "04 down -", "05 down -", "04 up -", "05 up -", "e1 up -"};
}

void TestInputHooks::keySequence()
{
    QFETCH(QList<KeyStep>, steps);
    QFETCH(QStringList, expected);
    for (const KeyStep &s : steps)
        InputHooks::keyboardProc(s.hookCode, s.message, KeyboardHookData{s.scanCode, s.flags});
    QCOMPARE(reports, expected);
}

void TestInputHooks::mouseSequence_data()
{
    QTest::addColumn<QList<MouseStep>>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left, right, middle")
        << QList<MouseStep>{{HcAction, WmLButtonDown, 10, 20}, {HcAction, WmLButtonUp, 11, 21},
                            {HcAction, WmRButtonDown, 12, 22}, {HcAction, WmRButtonUp, 13, 23},
                            {HcAction, WmMButtonDown, 14, 24}, {HcAction, WmMButtonUp, 15, 25}}
        << QStringList{"f0 down 10,20", "f0 up 11,21", "f1 down 12,22", "f1 up 13,23", "f2 down 14,24",
                       "f2 up 15,25"};
    // The double-click message between the two clicks gives nothing; the second press is reported
    // because of the ordinary button-down that follows it.
    QTest::newRow("pressed twice quickly")
        << QList<MouseStep>{{HcAction, WmLButtonDown, 1, 1}, {HcAction, WmLButtonUp, 1, 1},
                            {HcAction, WmLButtonDblClk, 1, 1}, {HcAction, WmLButtonDown, 1, 1},
                            {HcAction, WmLButtonUp, 1, 1}}
        << QStringList{"f0 down 1,1", "f0 up 1,1", "f0 down 1,1", "f0 up 1,1"};
    // Unlike keys, buttons have no remembered state, so two releases without a press are both
    // passed on.
    QTest::newRow("no repeat filter") << QList<MouseStep>{{HcAction, WmRButtonUp, 0, 0}, {HcAction, WmRButtonUp, 0, 0}}
                                      << QStringList{"f1 up 0,0", "f1 up 0,0"};
    // The keyboard procedure takes the same hook code 3 as a release; here the message alone
    // decides.
    QTest::newRow("hook code is not examined") << QList<MouseStep>{{3, WmMButtonDown, 5, 6}}
                                               << QStringList{"f2 down 5,6"};
    // Positions pass through unchanged. They can be negative, as on a screen left of or above the
    // primary one, so they must stay signed.
    QTest::newRow("negative and extreme positions")
        << QList<MouseStep>{{HcAction, WmLButtonDown, -1920, -1}, {HcAction, WmLButtonUp, INT_MAX, INT_MIN}}
        << QStringList{"f0 down -1920,-1", QStringLiteral("f0 up %1,%2").arg(INT_MAX).arg(INT_MIN)};
    // Only the down and up messages of the three main buttons count. 0x0200 - 1 lies just below
    // the mouse messages, so that the lower end of the range is tried too.
    QTest::newRow("double-clicks, movement, wheel and side buttons are ignored")
        << QList<MouseStep>{{HcAction, WmLButtonDblClk, 0, 0}, {HcAction, WmRButtonDblClk, 0, 0},
                            {HcAction, WmMButtonDblClk, 0, 0}, {HcAction, WmMouseMove, 0, 0},
                            {HcAction, WmMouseWheel, 0, 0}, {HcAction, WmXButtonDown, 0, 0},
                            {HcAction, WmXButtonUp, 0, 0}, {HcAction, 0x0200 - 1, 0, 0}, {HcAction, 0x020E, 0, 0}}
        << QStringList{};
}

void TestInputHooks::mouseSequence()
{
    QFETCH(QList<MouseStep>, steps);
    QFETCH(QStringList, expected);
    for (const MouseStep &s : steps)
        InputHooks::mouseProc(s.hookCode, s.message, MouseHookData{s.x, s.y});
    QCOMPARE(reports, expected);
}

void TestInputHooks::handlersAreReplacedAndCleared()
{
    // Static, so that the addresses given as contexts stay valid for as long as a handler holds
    // them.
    static const char *first = "first";
    static const char *second = "second";
    InputHooks::setKeyHandler(&recordKey, &first);
    InputHooks::keyboardProc(HcAction, WmKeyDown, {0x1E, 0});
    InputHooks::setKeyHandler(&recordKey, &second);
    InputHooks::keyboardProc(HcAction, WmKeyUp, {0x1E, 0});
    // The release reaches the second context although the first saw the press: changing the
    // handler leaves the held keys as they are.
    QCOMPARE(reports, (QStringList{"04 down first", "04 up second"}));

    // Without handlers events are still tracked, only reported to nobody.
    reports.clear();
    InputHooks::setKeyHandler(nullptr, nullptr);
    InputHooks::setMouseHandler(nullptr, nullptr);
    InputHooks::keyboardProc(HcAction, WmKeyDown, {0x1E, 0});
    QVERIFY(InputHooks::isUsageDown(0x04));
    InputHooks::mouseProc(HcAction, WmLButtonDown, {0, 0});
    InputHooks::setKeyHandler(&recordKey, nullptr);
    // A was pressed while nobody listened and still counts as held, so the new handler gets no
    // press, only the release. The mouse press above is not delivered later either.
    InputHooks::keyboardProc(HcAction, WmKeyDown, {0x1E, 0});  // a repeat now
    InputHooks::keyboardProc(HcAction, WmKeyUp, {0x1E, 0});
    QCOMPARE(reports, QStringList{"04 up -"});
}

void TestInputHooks::copyDataFilter()
{
    const CopyDataMessage message{9487, 3, "abc"};
    // Without a handler the message is not consumed, and false says so.
    QVERIFY(!InputHooks::filterCopyData(message));
    QVERIFY(reports.isEmpty());
    InputHooks::setCopyDataHandler(&recordCopyData, nullptr);
    // Any copy-data message is handed over and consumed; the handler judges it.
    QVERIFY(InputHooks::filterCopyData(message));
    // Even an unknown identifier with no data gives true; the filter does not look at the
    // contents.
    QVERIFY(InputHooks::filterCopyData(CopyDataMessage{1, 0, nullptr}));
    QCOMPARE(reports, (QStringList{"copy 9487 3", "copy 1 0"}));
}

void TestInputHooks::installLifeCycle()
{
    int next = 1;
    // The factory is called once for each install, so the growing id shows in the log which
    // capture an entry belongs to.
    InputHooks::setBackendFactory([&next] { return std::make_unique<FakeBackend>(next++, true); });
    QVERIFY(!InputHooks::isInstalled());
    InputHooks::remove();  // nothing installed: harmless
    QVERIFY(InputHooks::init());
    QVERIFY(InputHooks::isInstalled());
    // A single entry also proves that the remove() before init() touched no backend.
    QCOMPARE(backendLog, QStringList{"start 1"});

    // The backend feeds the two procedures.
    FakeBackend::keyboardProc(HcAction, WmKeyDown, {0x1D, FlagExtended});
    FakeBackend::keyboardProc(HcAction, WmKeyUp, {0x1D, FlagExtended});
    FakeBackend::mouseProc(HcAction, WmMButtonUp, {7, 8});
    QCOMPARE(reports, (QStringList{"e4 down -", "e4 up -", "f2 up 7,8"}));

    // Installing again takes the first capture down before the second starts.
    QVERIFY(InputHooks::install());
    // The order matters: two captures running at once would both feed the same procedures. The old
    // backend is stopped, then destroyed, and only then does the new one start.
    QCOMPARE(backendLog, (QStringList{"start 1", "stop 1", "destroy 1", "start 2"}));
    InputHooks::remove();
    QVERIFY(!InputHooks::isInstalled());
    InputHooks::remove();
    // The second remove() adds nothing, so a backend is stopped and destroyed once only.
    QCOMPARE(backendLog, (QStringList{"start 1", "stop 1", "destroy 1", "start 2", "stop 2", "destroy 2"}));
}

void TestInputHooks::keyReleasedBetweenCapturesIsPressedAfresh()
{
    // Capture runs only while a page asks for keys. A key pressed under one
    // capture and let go after it stopped (held while the dialog was closed)
    // is a new press under the next capture, not a repeat.
    InputHooks::setBackendFactory([] { return std::make_unique<FakeBackend>(1, true); });
    QVERIFY(InputHooks::install());
    FakeBackend::keyboardProc(HcAction, WmKeyDown, {0x1E, 0});
    // A is still down at this point and its release is never sent, as nothing captures when it
    // happens.
    InputHooks::remove();
    QVERIFY(InputHooks::install());
    FakeBackend::keyboardProc(HcAction, WmKeyDown, {0x1E, 0});
    FakeBackend::keyboardProc(HcAction, WmKeyUp, {0x1E, 0});
    // Three events, three reports. Had the held state survived, the second press would be dropped
    // as a repeat and only one press and one release would remain.
    QCOMPARE(reports, (QStringList{"04 down -", "04 down -", "04 up -"}));
}

void TestInputHooks::installFailure_data()
{
    QTest::addColumn<bool>("haveBackend");
    QTest::newRow("backend cannot start") << true;
    QTest::newRow("no backend") << false;
}

void TestInputHooks::installFailure()
{
    QFETCH(bool, haveBackend);
    InputHooks::setBackendFactory([] { return std::make_unique<FakeBackend>(1, true); });
    // A working capture comes first, so that the failure below is that of a replacement.
    QVERIFY(InputHooks::install());
    // Drops the entry of the first start, leaving only what the failed replacement does.
    backendLog.clear();
    InputHooks::setBackendFactory([haveBackend]() -> std::unique_ptr<InputCaptureBackend> {
        return haveBackend ? std::make_unique<FakeBackend>(2, false) : nullptr;
    });
    QVERIFY(!InputHooks::install());
    // The earlier capture does not come back: it is taken down before the new one is tried, so
    // after a failure nothing is installed.
    QVERIFY(!InputHooks::isInstalled());
    // A backend whose start() failed is destroyed without stop(), so start() has to undo its own
    // partial work before it returns false. With no backend at all only the old one appears in the
    // log.
    const QStringList expected = haveBackend
        ? QStringList{"stop 1", "destroy 1", "start 2", "destroy 2"}
        : QStringList{"stop 1", "destroy 1"};
    QCOMPARE(backendLog, expected);
}

// No application object is created: the tests call the procedures directly and need no event loop.
QTEST_APPLESS_MAIN(TestInputHooks)
#include "tst_inputhooks.moc"
