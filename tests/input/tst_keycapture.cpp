// Key capture on request: which session kind the environment and the platform
// plugin make, and how the capture switch starts and stops the backend, what
// state it reports, that a failed start is logged, and that the window-only
// notice comes once.

#include "CaptureSession.h"
#include "InputCaptureBackend.h"
#include "InputHooks.h"
#include "KeyCaptureControl.h"

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include <linux/input-event-codes.h>

using Kind = CaptureSession::Kind;
using State = KeyCaptureControl::State;

namespace {

// What the fake backend was asked to do, in order. It lives at file scope because InputHooks makes
// the backend through the factory and the tests hold no pointer to it.
QStringList backendLog;
// Usages that reached the key handler, as text such as "04 down".
QStringList reports;

void recordKey(quint8 usage, bool isDown, void *)
{
    // The width of 2 with a '0' fill keeps usage 0x04 as "04"; the comparisons below rely on that
    // form.
    reports << QStringLiteral("%1 %2").arg(usage, 2, 16, QLatin1Char('0')).arg(isDown ? "down" : "up");
}

// Stands in for the real capture and leaves both callbacks unused, so it can only show when a
// capture starts and stops, not deliver keys.
class FakeBackend : public InputCaptureBackend {
public:
    explicit FakeBackend(bool startSucceeds) : m_startSucceeds(startSucceeds) {}
    bool start(KeyboardProc, MouseProc) override
    {
        // Logged before the result is given, so that a failed attempt counts as well.
        backendLog << QStringLiteral("start");
        return m_startSucceeds;
    }
    void stop() override { backendLog << QStringLiteral("stop"); }

private:
    bool m_startSucceeds;
};

void useFakeBackend(bool startSucceeds)
{
    // The flag is captured by value because the factory runs later, when a capture starts, and
    // this function has returned by then. Each run makes a new backend.
    InputHooks::setBackendFactory([startSucceeds] { return std::make_unique<FakeBackend>(startSucceeds); });
}

}  // namespace

// Lets the test tables carry the two enums as columns, so it has to come before the first
// addColumn that names them.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(State)

class TestKeyCapture : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sessionKind_data();
    void sessionKind();
    void startAndStop_data();
    void startAndStop();
    void failedStartIsReported();
    void windowOnlyNoticeComesOnce();
    void desktopCaptureHasNoNotice();
    void waylandReadsTheWindowsOwnKeys();
    void waylandWithoutWindowCannotRecord();
};

void TestKeyCapture::init()
{
    // The lists outlive a test, and init() runs before every data row, so without this a row would
    // see the entries of the one before.
    backendLog.clear();
    reports.clear();
    InputHooks::setKeyHandler(&recordKey, nullptr);
}

void TestKeyCapture::cleanup()
{
    // Also runs after a failed test, so that no capture, factory or handler is carried into the
    // next one.
    InputHooks::remove();
    InputHooks::setBackendFactory(nullptr);
    InputHooks::setKeyHandler(nullptr, nullptr);
}

void TestKeyCapture::sessionKind_data()
{
    // The two byte arrays stand for environment values; an empty one is what qgetenv gives for a
    // variable that is not set.
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << "xcb" << Kind::X11;
    QTest::newRow("no session type") << QByteArray() << QByteArray() << "xcb" << Kind::X11;
    QTest::newRow("tty session type") << QByteArray() << QByteArray("tty") << "xcb" << Kind::X11;
    QTest::newRow("Wayland, native window") << QByteArray("wayland-0") << QByteArray("wayland") << "wayland"
                                            << Kind::Wayland;
    QTest::newRow("Wayland, EGL plugin") << QByteArray("wayland-0") << QByteArray("wayland") << "wayland-egl"
                                         << Kind::Wayland;
    // The environment is that of a native Wayland window; only the platform plugin makes the
    // difference here.
    QTest::newRow("Wayland, on XWayland") << QByteArray("wayland-0") << QByteArray("wayland") << "xcb"
                                          << Kind::XWayland;
    // Either variable is enough by itself to mark a Wayland session, as this row and the next one
    // show.
    QTest::newRow("WAYLAND_DISPLAY alone") << QByteArray("wayland-1") << QByteArray() << "xcb" << Kind::XWayland;
    // The value still counts with a capital letter and a trailing newline.
    QTest::newRow("session type alone, any case") << QByteArray() << QByteArray("Wayland\n") << "xcb"
                                                  << Kind::XWayland;
    QTest::newRow("offscreen in an X session") << QByteArray() << QByteArray("x11") << "offscreen" << Kind::X11;
}

void TestKeyCapture::sessionKind()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QString, platform);
    QFETCH(Kind, kind);
    // Two steps: the environment decides whether the session is Wayland, then the plugin name
    // decides the kind. With "xcb", true gives XWayland and false gives X11.
    QCOMPARE(CaptureSession::kindFor(platform, CaptureSession::isWaylandSession(waylandDisplay, sessionType)), kind);
    QCOMPARE(CaptureSession::seesOtherPrograms(kind), kind == Kind::X11);
}

void TestKeyCapture::startAndStop_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<State>("running");
    QTest::newRow("X11") << Kind::X11 << State::Desktop;
    QTest::newRow("XWayland") << Kind::XWayland << State::WindowOnly;
}

void TestKeyCapture::startAndStop()
{
    QFETCH(Kind, kind);
    QFETCH(State, running);
    useFakeBackend(true);
    // The null second argument takes the place of the window getter that the Wayland tests pass;
    // these two kinds start without one.
    KeyCaptureControl control(kind, nullptr);
    // Making the control starts nothing; only setWanted(true) does.
    QCOMPARE(control.state(), State::Off);
    QVERIFY(!InputHooks::isInstalled());

    QCOMPARE(control.setWanted(true), running);
    QVERIFY(InputHooks::isInstalled());
    // Asked again while running: the same capture goes on.
    QCOMPARE(control.setWanted(true), running);
    // Two requests, one start: the second did not reach the backend.
    QCOMPARE(backendLog, QStringList{"start"});

    QCOMPARE(control.setWanted(false), State::Off);
    QCOMPARE(control.state(), State::Off);
    QVERIFY(!InputHooks::isInstalled());
    QCOMPARE(backendLog, (QStringList{"start", "stop"}));
    // Stopping what is not running is harmless.
    QCOMPARE(control.setWanted(false), State::Off);
    QCOMPARE(backendLog, (QStringList{"start", "stop"}));
}

void TestKeyCapture::failedStartIsReported()
{
    useFakeBackend(false);
    KeyCaptureControl control(Kind::X11, nullptr);
    // Must come before the call that logs. QTest fails the test if the message never arrives, so
    // this line is also the check that the failure is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^key capture could not start .*cannot be recorded$"));
    QCOMPARE(control.setWanted(true), State::Unavailable);
    QCOMPARE(control.state(), State::Unavailable);
    QVERIFY(!InputHooks::isInstalled());
    QVERIFY(!control.takeWindowOnlyNotice());

    // The next request tries again, and may succeed.
    useFakeBackend(true);
    // The control is the same one, so the new factory shows that the backend is made afresh at
    // each attempt.
    QCOMPARE(control.setWanted(true), State::Desktop);
    // No "stop" stands between the two starts: a backend that failed to start is not stopped.
    QCOMPARE(backendLog, (QStringList{"start", "start"}));
}

void TestKeyCapture::windowOnlyNoticeComesOnce()
{
    useFakeBackend(true);
    KeyCaptureControl control(Kind::XWayland, nullptr);
    QVERIFY(!control.takeWindowOnlyNotice());  // not running yet
    QCOMPARE(control.setWanted(true), State::WindowOnly);
    // Taking the notice uses it up, so the second call gives false.
    QVERIFY(control.takeWindowOnlyNotice());
    QVERIFY(!control.takeWindowOnlyNotice());
    control.setWanted(false);
    QCOMPARE(control.setWanted(true), State::WindowOnly);
    // Stopping and starting the same control does not bring the notice back.
    QVERIFY(!control.takeWindowOnlyNotice());
}

void TestKeyCapture::desktopCaptureHasNoNotice()
{
    useFakeBackend(true);
    KeyCaptureControl control(Kind::X11, nullptr);
    QCOMPARE(control.setWanted(true), State::Desktop);
    QVERIFY(!control.takeWindowOnlyNotice());
}

void TestKeyCapture::waylandReadsTheWindowsOwnKeys()
{
    QWindow window;
    // The native scan code is the evdev code plus 8, so KEY_A, which is 30, is sent as 38 and
    // comes out as usage 04. sendEvent delivers at once, so the reports are complete when it
    // returns.
    const auto send = [&window](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, KEY_A + 8, 0, 0, QStringLiteral("a"));
        QCoreApplication::sendEvent(&window, &event);
    };
    {
        KeyCaptureControl control(Kind::Wayland, [&window] { return &window; });
        QCOMPARE(control.setWanted(true), State::WindowOnly);
        send(QEvent::KeyPress);
        send(QEvent::KeyRelease);
        control.setWanted(false);
        // Capture is off: the window's keys are its own again.
        send(QEvent::KeyPress);
        QCOMPARE(reports, (QStringList{"04 down", "04 up"}));

        // Left running at the end of the block, so that the destructor has a capture to stop.
        QCOMPARE(control.setWanted(true), State::WindowOnly);
    }
    // The control stops its capture when it goes.
    QVERIFY(!InputHooks::isInstalled());
    send(QEvent::KeyRelease);
    QCOMPARE(reports, (QStringList{"04 down", "04 up"}));
}

void TestKeyCapture::waylandWithoutWindowCannotRecord()
{
    // A getter is given but yields no window; the start then fails with a reason of its own, which
    // the expected message checks.
    KeyCaptureControl control(Kind::Wayland, [] { return static_cast<QWindow *>(nullptr); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^key capture could not start \\(no window"));
    QCOMPARE(control.setWanted(true), State::Unavailable);
}

QTEST_MAIN(TestKeyCapture)
#include "tst_keycapture.moc"
