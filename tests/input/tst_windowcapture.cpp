// Capture from the configurator's own window (the Wayland backend): key
// events sent to the window come out as the same usages as the same keys
// injected into the X server and read by the raw capture, over a spread of
// keys; auto-repeats and events without a native scan code are dropped, keys
// held when the focus goes are released, buttons over the window are reported.

#include "InputHooks.h"
#include "WindowKeyCapture.h"
#include "support/XvfbServer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <linux/input-event-codes.h>

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// Xlib's event type names would shadow QEvent's; this file needs only the latter.
#undef KeyPress
#undef KeyRelease
#undef FocusOut

namespace {

// Keys and buttons go into one list, so a comparison checks their order as well as their content.
QStringList events;

void recordKey(quint8 usage, bool isDown, void *)
{
    events << QStringLiteral("key %1 %2").arg(usage, 2, 16, QLatin1Char('0')).arg(isDown ? "down" : "up");
}

void recordMouse(quint8 code, bool isDown, qint32 x, qint32 y, void *)
{
    events << QStringLiteral("mouse %1 %2 %3,%4").arg(code, 2, 16).arg(isDown ? "down" : "up").arg(x).arg(y);
}

// Injected last on the raw path: once its release arrives, everything before it has.
constexpr int kSentinel = KEY_ESC;
// What the sentinel itself adds to the list. No row of the table uses Esc, so these two entries
// cannot be mistaken for a tested key.
const QStringList kSentinelEvents{"key 29 down", "key 29 up"};

// The events expected when keys go down in the given order and up in reverse. {0xE2, 0x46} gives
// e2 down, 46 down, 46 up, e2 up. An empty list gives no events, which is how the rows for ignored
// keys are written.
QStringList pressed(const QList<int> &usages)
{
    QStringList out;
    for (int u : usages)
        out << QStringLiteral("key %1 down").arg(u, 2, 16, QLatin1Char('0'));
    for (auto it = usages.crbegin(); it != usages.crend(); ++it)
        out << QStringLiteral("key %1 up").arg(*it, 2, 16, QLatin1Char('0'));
    return out;
}

}  // namespace

class TestWindowCapture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void sameUsagesAsRawCapture_data();
    void sameUsagesAsRawCapture();
    void autoRepeatAndUnnamedKeysAreDropped();
    void focusLossReleasesHeldKeys_data();
    void focusLossReleasesHeldKeys();
    void buttons();
    void nothingAfterRemove();
    void noWindowNoCapture();

private:
    void useWindowCapture();
    void sendKey(int evdevCode, bool isDown, bool autoRepeat = false);
    void injectRaw(const QList<int> &codes);

    support::XvfbServer m_xvfb;
    // A client connection of the test's own, used only to inject keys; the capture under test does
    // not share it.
    Display *m_injector = nullptr;
    // Never shown: the events are sent straight to it, so it needs neither focus nor a place on
    // the screen.
    QWindow m_window;
};

void TestWindowCapture::initTestCase()
{
    QString error;
    QVERIFY2(m_xvfb.start(&error), qPrintable(error));
    m_injector = XOpenDisplay(m_xvfb.displayName().constData());
    QVERIFY(m_injector);
    // Points whatever connects by default from here on to the test server and not to the user's
    // session, so it must come before the first raw capture is installed.
    qputenv("DISPLAY", m_xvfb.displayName());
    InputHooks::setKeyHandler(&recordKey, nullptr);
    InputHooks::setMouseHandler(&recordMouse, nullptr);
}

void TestWindowCapture::cleanupTestCase()
{
    // Still null if initTestCase failed before it connected, and XCloseDisplay must not be given a
    // null pointer.
    if (m_injector)
        XCloseDisplay(m_injector);
}

void TestWindowCapture::init()
{
    events.clear();
}

void TestWindowCapture::cleanup()
{
    InputHooks::remove();
    // Without a factory, InputHooks goes back to its own backend, the raw capture that
    // sameUsagesAsRawCapture compares against.
    InputHooks::setBackendFactory(nullptr);
    // Removing the capture must also forget the keys it held, or the next test would begin with
    // keys that seem to be down.
    for (int usage = 0; usage < 256; ++usage)
        QVERIFY2(!InputHooks::isUsageDown(quint8(usage)), qPrintable(QString::number(usage, 16)));
}

void TestWindowCapture::useWindowCapture()
{
    // The factory is called at install, so each installation gets a new capture on the same
    // window.
    InputHooks::setBackendFactory([this] { return std::make_unique<WindowKeyCapture>(&m_window); });
    QVERIFY(InputHooks::install());
}

void TestWindowCapture::sendKey(int evdevCode, bool isDown, bool autoRepeat)
{
    // As the xcb and wayland plugins deliver it: the native scan code is the X keycode.
    QKeyEvent event(isDown ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                    quint32(evdevCode + 8), 0, 0, QString(), autoRepeat);
    // The event has an unknown Qt key and no text, so the scan code alone can name the key.
    // Delivery is direct: the result is in the list when this returns.
    QCoreApplication::sendEvent(&m_window, &event);
}

void TestWindowCapture::injectRaw(const QList<int> &codes)
{
    // X keycodes are the evdev codes plus 8, so KEY_A, 30, is injected as 38. The order of presses
    // and releases has to match that of pressed().
    for (int code : codes)
        XTestFakeKeyEvent(m_injector, unsigned(code + 8), True, CurrentTime);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        XTestFakeKeyEvent(m_injector, unsigned(*it + 8), False, CurrentTime);
    XTestFakeKeyEvent(m_injector, kSentinel + 8, True, CurrentTime);
    XTestFakeKeyEvent(m_injector, kSentinel + 8, False, CurrentTime);
    // Sends the buffered requests and waits until the server has handled them. The capture may
    // still read them later, so the caller has to wait for the sentinel.
    XSync(m_injector, False);
}

void TestWindowCapture::sameUsagesAsRawCapture_data()
{
    // Keys pressed in order and released in reverse; the usages they give.
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("expected");
    // Takes evdev codes in and usages out, and turns the usages into the event list, so that a row
    // needs no event text.
    const auto row = [](const char *name, QList<int> codes, QList<int> usages) {
        QTest::newRow(name) << codes << pressed(usages);
    };
    row("A", {KEY_A}, {0x04});
    row("M", {KEY_M}, {0x10});
    row("Z", {KEY_Z}, {0x1D});
    row("digit 0", {KEY_0}, {0x27});
    row("Enter", {KEY_ENTER}, {0x28});
    row("keypad Enter", {KEY_KPENTER}, {0x58});
    row("keypad slash", {KEY_KPSLASH}, {0x54});
    row("keypad 7", {KEY_KP7}, {0x5F});
    row("left Ctrl", {KEY_LEFTCTRL}, {0xE0});
    row("right Ctrl", {KEY_RIGHTCTRL}, {0xE4});
    row("left Shift", {KEY_LEFTSHIFT}, {0xE1});
    row("right Shift", {KEY_RIGHTSHIFT}, {0xE5});
    row("left Alt", {KEY_LEFTALT}, {0xE2});
    row("right Alt", {KEY_RIGHTALT}, {0xE6});
    row("left Windows key", {KEY_LEFTMETA}, {0xE3});
    // Agrees with the scan-code table, which has no usage for this key; both ways of capture must
    // leave it out.
    row("right Windows key gives nothing", {KEY_RIGHTMETA}, {});
    row("Application", {KEY_COMPOSE}, {0x65});
    row("Insert", {KEY_INSERT}, {0x49});
    row("Home", {KEY_HOME}, {0x4A});
    row("Page Up", {KEY_PAGEUP}, {0x4B});
    row("Delete", {KEY_DELETE}, {0x4C});
    row("End", {KEY_END}, {0x4D});
    row("Page Down", {KEY_PAGEDOWN}, {0x4E});
    row("Right", {KEY_RIGHT}, {0x4F});
    row("Left", {KEY_LEFT}, {0x50});
    row("Down", {KEY_DOWN}, {0x51});
    row("Up", {KEY_UP}, {0x52});
    row("Num Lock", {KEY_NUMLOCK}, {0x53});
    row("Pause", {KEY_PAUSE}, {0x48});
    row("Print Screen", {KEY_SYSRQ}, {0x46});
    // Alt held must not change what Print Screen gives: usage 46, as in the row above.
    row("Alt+Print Screen", {KEY_LEFTALT, KEY_SYSRQ}, {0xE2, 0x46});
    row("F12", {KEY_F12}, {0x45});
    row("F23", {KEY_F23}, {0x72});
    row("ISO key beside left Shift", {KEY_102ND}, {0x64});
    // Three keys show the nesting: e0, e5, 04 go down, then 04, e5, e0 come up.
    row("Ctrl+Shift+A", {KEY_LEFTCTRL, KEY_RIGHTSHIFT, KEY_A}, {0xE0, 0xE5, 0x04});
    row("key unknown to the tables", {KEY_MUTE}, {});
}

void TestWindowCapture::sameUsagesAsRawCapture()
{
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, expected);

    useWindowCapture();
    for (int code : codes)
        sendKey(code, true);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        sendKey(*it, false);
    // Copied now, because the raw half below clears the list and fills it again.
    const QStringList fromWindow = events;
    // The window capture has to go before the next install, and with the factory gone that install
    // takes the raw capture.
    InputHooks::remove();
    InputHooks::setBackendFactory(nullptr);

    events.clear();
    QVERIFY(InputHooks::install());
    injectRaw(codes);
    // Raw events arrive in their own time, hence the wait, with a limit of five seconds. The
    // sentinel also ends it for rows whose keys give nothing.
    QVERIFY2(QTest::qWaitFor([] { return events.endsWith(kSentinelEvents.last()); }, 5000),
             qPrintable(events.join(", ")));
    // Cuts off the sentinel's two entries: for A alone, four events become two.
    const QStringList fromRaw = events.mid(0, events.size() - kSentinelEvents.size());

    // Each side is compared with the written list and not just with the other, so a key that both
    // got wrong in the same way would still be found.
    QCOMPARE(fromWindow, expected);
    QCOMPARE(fromRaw, expected);
}

void TestWindowCapture::autoRepeatAndUnnamedKeysAreDropped()
{
    useWindowCapture();
    sendKey(KEY_A, true);
    // Held down: some platforms send repeat releases and presses in pairs.
    for (int i = 0; i < 3; ++i) {
        // Both halves of each pair carry the repeat flag. If only the presses were dropped, A
        // would seem to be released while it is held.
        sendKey(KEY_A, false, true);
        sendKey(KEY_A, true, true);
    }
    sendKey(KEY_A, false);
    // QTest's own key events carry no native scan code: no key can be named from them.
    QTest::keyClick(&m_window, Qt::Key_B);
    QTest::keyClick(&m_window, Qt::Key_Enter);
    // Of the one real press, three repeat pairs, the real release and the two clicks, only the
    // real press and release remain.
    QCOMPARE(events, (QStringList{"key 04 down", "key 04 up"}));
}

void TestWindowCapture::focusLossReleasesHeldKeys_data()
{
    // Passed as an int, so that the event type needs no declaration as a column type; it is cast
    // back when the event is made.
    QTest::addColumn<int>("loss");
    QTest::newRow("focus out") << int(QEvent::FocusOut);
    QTest::newRow("hidden") << int(QEvent::Hide);
}

void TestWindowCapture::focusLossReleasesHeldKeys()
{
    QFETCH(int, loss);
    useWindowCapture();
    sendKey(KEY_LEFTSHIFT, true);
    sendKey(KEY_A, true);
    sendKey(KEY_A, false);
    sendKey(KEY_RIGHTALT, true);
    QEvent event{QEvent::Type(loss)};
    // At this point left Shift and right Alt are down, while A has come up already and must not be
    // released a second time.
    QCoreApplication::sendEvent(&m_window, &event);
    // Their releases go elsewhere: that of Shift would otherwise never come.
    sendKey(KEY_LEFTSHIFT, false);
    // The real release of Shift, which comes after the loss, adds nothing: its key no longer
    // counts as held, so "key e1 up" stands here once.
    QCOMPARE(events, (QStringList{"key e1 down", "key 04 down", "key 04 up", "key e6 down", "key e1 up",
                                  "key e6 up"}));
}

void TestWindowCapture::buttons()
{
    useWindowCapture();
    // The position within the window is (5, 5) for each event, so the differing coordinates in the
    // list can only be the global ones.
    const auto send = [this](QEvent::Type type, Qt::MouseButton button, QPointF global) {
        QMouseEvent event(type, QPointF(5, 5), global, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&m_window, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, {100, 200});
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {100, 200});
    // Leaves no entry in the expected list, and neither do the Back button events below.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, {100, 200});
    // A screen to the left of the main one has negative coordinates; the sign has to survive.
    send(QEvent::MouseButtonPress, Qt::RightButton, {-10, 7});
    send(QEvent::MouseButtonRelease, Qt::RightButton, {-10, 7});
    send(QEvent::MouseButtonPress, Qt::BackButton, {1, 1});
    send(QEvent::MouseButtonRelease, Qt::BackButton, {1, 1});
    send(QEvent::MouseButtonPress, Qt::MiddleButton, {3, 4});
    send(QEvent::MouseButtonRelease, Qt::MiddleButton, {3, 4});
    QCOMPARE(events, (QStringList{"mouse f0 down 100,200", "mouse f0 up 100,200", "mouse f1 down -10,7",
                                  "mouse f1 up -10,7", "mouse f2 down 3,4", "mouse f2 up 3,4"}));
}

void TestWindowCapture::nothingAfterRemove()
{
    useWindowCapture();
    InputHooks::remove();
    // The window is still there and still gets these events, so an empty list means that the
    // capture let go of it.
    sendKey(KEY_A, true);
    sendKey(KEY_A, false);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&m_window, &click);
    QCOMPARE(events, QStringList());
}

void TestWindowCapture::noWindowNoCapture()
{
    auto *gone = new QWindow;
    WindowKeyCapture capture(gone);
    // The window goes after the capture was made and before it starts. The capture has to notice
    // this, and start() must return false without using the old pointer.
    delete gone;
    QVERIFY(!capture.start(&InputHooks::keyboardProc, &InputHooks::mouseProc));
    WindowKeyCapture none(nullptr);
    // A capture that never had a window fails in the same way.
    QVERIFY(!none.start(&InputHooks::keyboardProc, &InputHooks::mouseProc));
}

// QWindow needs a running QGuiApplication, so the variant without an application object would not
// do here.
QTEST_MAIN(TestWindowCapture)
#include "tst_windowcapture.moc"
