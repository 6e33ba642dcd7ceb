// Input capture through the real main window and scene on a private Xvfb,
// on the in-process virtual mouse: no key is read until a page of the scene
// asks for keys; the macro manager records injected keys while it records and
// the single-key dialog learns them while it is open, and capture stops again
// when they are done; Shift+Alt+F12 restores the hidden window with capture
// off; window drags stay with the scene; a copy-data warning from another
// process shows its box.

#include "BridgeFixture.h"
#include "HookHandlers.h"
#include "InputHooks.h"
#include "SingleInstance.h"
#include "Ui_Controler.h"
#include "app/Widget.h"
#include "support/XvfbServer.h"

#include <QAbstractItemModel>
#include <QMessageBox>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <linux/input-event-codes.h>

// Xlib's macros clash with Qt names; it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class tst_ShellInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nothingIsReadWhileNoPageAsks();
    void macroManagerRecordsKeysAndClicks();
    void singleKeyDialogLearnsAKey();
    void chordRestoresTheHiddenWindowWithCaptureOff();
    void dragsStayWithTheSceneOffWayland();
    void copyDataWarning_data();
    void copyDataWarning();

private:
    QQuickItem *root() const { return window->view()->rootObject(); }
    QObject *item(const char *name) const { return root()->findChild<QObject *>(QLatin1String(name)); }
    void call(QObject *target, const char *function);
    void tap(int evdev);
    void key(int evdev, bool down);
    // The actions the macro manager holds on screen: "type name" each.
    QStringList recordedActions() const;
    // The key events the scene received ("down 4", "up 4", ...).
    QStringList sceneKeys() const;

    support::XvfbServer xvfb;
    Display *injector = nullptr;
    std::unique_ptr<Workspace> workspace;
    VirtualHidBus bus;
    std::unique_ptr<Widget> window;
    std::unique_ptr<QSignalSpy> keySpy;
    std::unique_ptr<QSignalSpy> mouseSpy;
};

void tst_ShellInput::initTestCase()
{
    QString error;
    if (!xvfb.start(&error))
        QFAIL(qPrintable(error));
    qputenv("DISPLAY", xvfb.displayName());
    injector = XOpenDisplay(xvfb.displayName().constData());
    QVERIFY(injector);

    workspace = std::make_unique<Workspace>();
    QSettings settings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("common/language"), QStringLiteral("English"));
    settings.sync();
    bus.plug(std::make_shared<VirtualMouse>(0));

    // The program's own start-up: the window, the handlers, no capture yet.
    window = std::make_unique<Widget>(nullptr, &bus);
    registerHookHandlers(window.get());
    window->showNormal();
    window->checkDevice();
    QVERIFY(QTest::qWaitFor([this] {
        auto *screen = root()->findChild<QQuickItem *>(QStringLiteral("mainScreen"));
        return screen && screen->isVisible() && window->view()->isEnabled();
    }, 10000));
    keySpy = std::make_unique<QSignalSpy>(root(), SIGNAL(msg_KB(bool,int)));
    mouseSpy = std::make_unique<QSignalSpy>(root(), SIGNAL(msg_MS(bool,int,int,int)));
}

void tst_ShellInput::cleanupTestCase()
{
    keySpy.reset();
    mouseSpy.reset();
    InputHooks::remove();
    window.reset();
    if (injector)
        XCloseDisplay(injector);
}

void tst_ShellInput::init()
{
    keySpy->clear();
    mouseSpy->clear();
    QVERIFY2(!InputHooks::isInstalled(), "capture runs with no page asking for keys");
}

// A case that fails half-way leaves its page open, a recording running or the
// window hidden; put back what the cases open so that the next one starts as
// init() expects. Capture itself is left to the pages: init() still tells
// when closing them did not end it.
void tst_ShellInput::cleanup()
{
    QObject *editor = item("macroEditorMain");
    if (editor->property("isRecording").toBool())
        call(editor, "stopRecord");
    if (editor->property("visible").toBool())
        call(editor, "closeOrAsk");
    QObject *single = item("singleKeyMain");
    if (single->property("visible").toBool())
        QMetaObject::invokeMethod(root(), "closeDialog", Q_ARG(QVariant, QVariant::fromValue(single)));
    if (window->isHidden())
        window->showNormal();
}

void tst_ShellInput::call(QObject *target, const char *function)
{
    QVERIFY(target);
    QVERIFY(QMetaObject::invokeMethod(target, function));
}

void tst_ShellInput::key(int evdev, bool down)
{
    XTestFakeKeyEvent(injector, unsigned(evdev + 8), down, CurrentTime);
    XFlush(injector);
}

void tst_ShellInput::tap(int evdev)
{
    key(evdev, true);
    key(evdev, false);
}

QStringList tst_ShellInput::recordedActions() const
{
    auto *model = item("actionList")->property("model").value<QAbstractItemModel *>();
    const QHash<int, QByteArray> roles = model->roleNames();
    const int type = roles.key("type");
    const int info = roles.key("info");
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex at = model->index(i, 0);
        out << model->data(at, type).toString() + QLatin1Char(' ') + model->data(at, info).toString();
    }
    return out;
}

QStringList tst_ShellInput::sceneKeys() const
{
    QStringList out;
    for (const QList<QVariant> &args : *keySpy)
        out << (args.at(0).toBool() ? QStringLiteral("down ") : QStringLiteral("up ")) + args.at(1).toString();
    return out;
}

void tst_ShellInput::nothingIsReadWhileNoPageAsks()
{
    // Typed with nothing open, and with the macro manager open but not recording.
    tap(KEY_A);
    QObject *editor = item("macroEditorMain");
    call(editor, "open");
    call(editor, "newMacro");
    tap(KEY_B);
    XSync(injector, False);
    QVERIFY(!InputHooks::isInstalled());

    // Recording: the next key is the first one anybody hears of.
    QTest::mouseClick(window->view(), Qt::LeftButton, {},
                      qobject_cast<QQuickItem *>(item("recordButton"))->mapToScene({10, 10}).toPoint());
    QVERIFY(editor->property("isInputting").toBool());
    QVERIFY(InputHooks::isInstalled());
    tap(KEY_Z);
    QTRY_COMPARE_WITH_TIMEOUT(recordedActions(), (QStringList{"1 Z", "2 Z"}), 5000);
    QCOMPARE(sceneKeys(), (QStringList{"down 29", "up 29"}));
    QCOMPARE(mouseSpy->size(), 0);

    // Stopped: capture ends with the recording.
    call(editor, "stopRecord");
    QVERIFY(!InputHooks::isInstalled());
    call(editor, "closeOrAsk");
}

void tst_ShellInput::macroManagerRecordsKeysAndClicks()
{
    QObject *editor = item("macroEditorMain");
    call(editor, "open");
    call(editor, "startRecord");
    QVERIFY(InputHooks::isInstalled());

    key(KEY_LEFTCTRL, true);
    tap(KEY_A);
    key(KEY_LEFTCTRL, false);
    tap(KEY_KPENTER);
    tap(KEY_RIGHTSHIFT);
    XTestFakeMotionEvent(injector, -1, 40, 30, CurrentTime);
    XTestFakeButtonEvent(injector, 3, True, CurrentTime);
    XTestFakeButtonEvent(injector, 3, False, CurrentTime);
    XFlush(injector);

    QTRY_COMPARE_WITH_TIMEOUT(mouseSpy->size(), 2, 5000);
    QCOMPARE(sceneKeys(), (QStringList{"down 224", "down 4", "up 4", "up 224", "down 88", "up 88", "down 229",
                                       "up 229"}));
    QCOMPARE(mouseSpy->at(0).mid(0, 2), (QList<QVariant>{true, 0xF1}));
    QCOMPARE(mouseSpy->at(1).mid(0, 2), (QList<QVariant>{false, 0xF1}));
    // Recorded: the keys; no page takes the buttons.
    QCOMPARE(recordedActions(), (QStringList{"1 L Ctrl", "1 A", "2 A", "2 L Ctrl", "1 KP Enter", "2 KP Enter",
                                             "1 R Shift", "2 R Shift"}));

    call(editor, "stopRecord");
    QVERIFY(!InputHooks::isInstalled());
    call(editor, "closeOrAsk");
}

void tst_ShellInput::singleKeyDialogLearnsAKey()
{
    QObject *single = item("singleKeyMain");
    QMetaObject::invokeMethod(root(), "showDialog", Q_ARG(QVariant, QVariant::fromValue(single)));
    QVERIFY(InputHooks::isInstalled());
    tap(KEY_F5);
    QTRY_COMPARE_WITH_TIMEOUT(single->property("textValue").toString(), QStringLiteral("F5"), 5000);
    // Closing ends the capture, and with it whatever it has not read yet:
    // the release must be in before the dialog closes.
    QTRY_COMPARE_WITH_TIMEOUT(sceneKeys(), (QStringList{"down 62", "up 62"}), 5000);
    // Capture over the whole desktop: nothing to tell.
    QCOMPARE(single->findChild<QObject *>(QStringLiteral("captureNote"))->property("text").toString(), QString());

    QMetaObject::invokeMethod(root(), "closeDialog", Q_ARG(QVariant, QVariant::fromValue(single)));
    QVERIFY(!InputHooks::isInstalled());
    // Closed: typing goes nowhere; opened again, the next key is the first one heard.
    tap(KEY_F6);
    XSync(injector, False);
    QTest::qWait(100);
    QMetaObject::invokeMethod(root(), "showDialog", Q_ARG(QVariant, QVariant::fromValue(single)));
    tap(KEY_F7);
    QTRY_COMPARE_WITH_TIMEOUT(single->property("textValue").toString(), QStringLiteral("F7"), 5000);
    // The dialog learns the key on its press; the release may still be on its way.
    QTRY_COMPARE_WITH_TIMEOUT(sceneKeys(), (QStringList{"down 62", "up 62", "down 64", "up 64"}), 5000);
    QMetaObject::invokeMethod(root(), "closeDialog", Q_ARG(QVariant, QVariant::fromValue(single)));
}

void tst_ShellInput::chordRestoresTheHiddenWindowWithCaptureOff()
{
    const auto chord = [this] {
        key(KEY_LEFTSHIFT, true);
        key(KEY_LEFTALT, true);
        tap(KEY_F12);
        key(KEY_LEFTALT, false);
        key(KEY_LEFTSHIFT, false);
    };
    // The scene's close control hides the window to the notification area.
    window->uiControler->onClose();
    QVERIFY(window->isHidden());
    chord();
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 5000);
    QVERIFY(!window->isMinimized());
    // Heard by the grab alone: the scene got none of the keys.
    QCOMPARE(keySpy->size(), 0);

    // Any less is not the chord.
    window->uiControler->onClose();
    key(KEY_LEFTALT, true);
    tap(KEY_F12);
    key(KEY_LEFTALT, false);
    XSync(injector, False);
    QTest::qWait(200);
    QVERIFY(window->isHidden());
    chord();
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 5000);
}

void tst_ShellInput::dragsStayWithTheSceneOffWayland()
{
    // Only a native Wayland window hands its drags to the window system; here
    // the scene's offsets move the window.
    const QPoint before = window->pos();
    QVERIFY(!window->uiControler->startSystemMove());
    window->uiControler->onXChanged(7);
    window->uiControler->onYChanged(-3);
    QCOMPARE(window->pos(), before + QPoint(7, -3));
}

void tst_ShellInput::copyDataWarning_data()
{
    QTest::addColumn<uint>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("warning") << 9487u << QByteArray("Firmware \xe5\xb7\xb2\xe6\x9b\xb4\xe6\x96\xb0")
                             << QStringLiteral("Firmware 已更新");
    QTest::newRow("count includes the NUL") << 9487u << QByteArray("abc\0", 4) << QString();
    QTest::newRow("other number") << 9488u << QByteArray("abc") << QString();
}

void tst_ShellInput::copyDataWarning()
{
    QFETCH(uint, number);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);

    QTemporaryDir dir;
    SingleInstance instance(QStringLiteral("copydata"), dir.path());
    QVERIFY(!instance.isRunning());
    connect(&instance, &SingleInstance::copyDataReceived, window.get(), [](quint32 n, const QByteArray &b) {
        InputHooks::filterCopyData({n, quint32(b.size()), QByteArrayView(b)});
    });
    window->setWindowTitle(QStringLiteral("QX4 title"));

    QString text, caption;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            caption = box->windowTitle();
            box->accept();
        }
    });
    closer.start(20);

    auto sent = QtConcurrent::run([&] {
        SingleInstance sender(QStringLiteral("copydata"), dir.path());
        return sender.isRunning() && sender.sendCopyData(number, bytes, 5000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(sent.isFinished(), 10000);
    QVERIFY(sent.result());
    // The box is read by the timer above, from the event loop.
    if (shown.isEmpty())
        QTest::qWait(200);
    else
        QTRY_COMPARE_WITH_TIMEOUT(text, shown, 5000);
    QCOMPARE(text, shown);
    QCOMPARE(caption, shown.isEmpty() ? QString() : QStringLiteral("QX4 title"));
}

QTEST_MAIN(tst_ShellInput)
#include "tst_shellinput.moc"
