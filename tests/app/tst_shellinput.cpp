// Input capture through the real main window: keys and clicks injected on a
// private Xvfb reach the scene's "detectKeyboard" and "detectMouse" in order,
// and a copy-data warning from another process shows its box.

#include "BridgeFixture.h"
#include "HookHandlers.h"
#include "InputHooks.h"
#include "SingleInstance.h"
#include "Ui_Controler.h"
#include "Widget.h"
#include "XvfbServer.h"

#include <QMessageBox>
#include <QQuickItem>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class tst_ShellInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keysAndClicksReachTheScene();
    void copyDataWarning_data();
    void copyDataWarning();

private:
    QStringList sceneCalls() const { return window->view()->rootObject()->property("calls").toStringList(); }

    XvfbServer xvfb;
    Display *injector = nullptr;
    std::unique_ptr<Workspace> workspace;
    VirtualHidBus bus;
    std::unique_ptr<Widget> window;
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
    Ui_Controler::sceneSource = QUrl::fromLocalFile(QStringLiteral(QX4_TEST_SCENE)).toString();
    window = std::make_unique<Widget>(nullptr, &bus);
    QVERIFY(InputHooks::init());
    registerHookHandlers(window.get());
}

void tst_ShellInput::cleanupTestCase()
{
    InputHooks::remove();
    window.reset();
    if (injector)
        XCloseDisplay(injector);
}

void tst_ShellInput::keysAndClicksReachTheScene()
{
    const auto key = [this](unsigned evdev, bool down) {
        XTestFakeKeyEvent(injector, evdev + 8, down, CurrentTime);
    };
    key(29, true);   // left Ctrl
    key(30, true);   // A
    key(30, false);
    key(29, false);
    key(96, true);   // keypad Enter
    key(96, false);
    XTestFakeMotionEvent(injector, -1, 40, 30, CurrentTime);
    XTestFakeButtonEvent(injector, 3, True, CurrentTime);
    XTestFakeButtonEvent(injector, 3, False, CurrentTime);
    XFlush(injector);

    const QStringList expected{"key true 224", "key true 4",  "key false 4",  "key false 224",
                               "key true 88",  "key false 88", "mouse true 241", "mouse false 241"};
    QTRY_COMPARE_WITH_TIMEOUT(sceneCalls(), expected, 5000);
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
    QTRY_VERIFY(sent.isFinished());
    QVERIFY(sent.result());
    QTest::qWait(200);
    QCOMPARE(text, shown);
    QCOMPARE(caption, shown.isEmpty() ? QString() : QStringLiteral("QX4 title"));
}

QTEST_MAIN(tst_ShellInput)
#include "tst_shellinput.moc"
