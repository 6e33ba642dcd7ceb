// The configurator's shell with the in-process virtual mouse: connection,
// balloons, device changes, removal, restore requests, language and quit.

#include "BridgeFixture.h"
#include "NotificationText.h"
#include "Ui_Controler.h"
#include "UserEvent.h"
#include "VirtualBusDeviceChangeMonitor.h"
#include "app/Widget.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QQmlContext>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {
// One desk for a case: a workspace, a virtual bus with mouse 0 and the window under test, with the
// bus reporting its device changes to the window. Building it neither shows the window nor looks
// for the mouse; start() does both, so a case can change settings or register expected messages in
// between.
struct Shell {
    explicit Shell(bool plugged = true, const QString &language = QStringLiteral("English"))
        : mouse(std::make_shared<VirtualMouse>(0))
    {
        // The temporary QSettings is destroyed at the end of this statement, which writes the file
        // out. The language is therefore on disk before the window is built below.
        QSettings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat)
            .setValue(QStringLiteral("common/language"), language);
        // Plugged before the monitor exists, so the mouse is simply there at start-up. With false
        // it stays off the bus, ready for a case to plug it later.
        if (plugged)
            bus.plug(mouse);
        Ui_Controler::sceneSource = QUrl::fromLocalFile(QStringLiteral(QX4_TEST_SCENE)).toString();
        window = std::make_unique<Widget>(nullptr, &bus);
        monitor = new VirtualBusDeviceChangeMonitor(bus, window.get());
        window->watchDeviceChanges(monitor);
        monitor->start();
        // Made last, so only balloons shown after construction are recorded.
        balloons = std::make_unique<QSignalSpy>(window.get(), &Widget::balloonShown);
    }

    QStringList sceneCalls() const { return window->view()->rootObject()->property("calls").toStringList(); }
    QStringList balloonTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &b : *balloons) {
            // A wrong title adds an entry of its own, so a caller's comparison of texts fails on
            // it too and shows the title that came.
            if (b.at(0).toString() != QLatin1String("Info"))
                texts << QStringLiteral("<bad title %1>").arg(b.at(0).toString());
            texts << b.at(1).toString();
        }
        return texts;
    }
    void start()
    {
        window->showNormal();
        window->checkDevice();
    }

    // The order matters: members are destroyed from the last to the first, so the spy goes before
    // the window, the window before the bus it was given, and the workspace last.
    Workspace workspace;
    VirtualHidBus bus;
    std::shared_ptr<VirtualMouse> mouse;
    std::unique_ptr<Widget> window;
    VirtualBusDeviceChangeMonitor *monitor = nullptr;
    std::unique_ptr<QSignalSpy> balloons;
};
}  // namespace

class tst_Shell : public QObject {
    Q_OBJECT
private slots:
    // These cases are about a desktop with a notification area (the offscreen
    // platform has none); the one without is tested in tests/desktop.
    void initTestCase()
    {
        // A static hook, so the replacement holds for every window this program builds.
        Widget::trayHostAvailable = [] { return true; };
        // The cases read the link's connection texts.
        QLoggingCategory::setFilterRules(QStringLiteral("qx4.link.debug=true"));
    }
    // A global that outlives each window; without the reset a case could pass on the value left by
    // the one before.
    void init() { deviceReady = false; }
    void startWithMouse();
    void dpiSwitchBalloons_data();
    void dpiSwitchBalloons();
    void startWithoutMouseThenPlug();
    void otherDevicesIgnoredWhileConnected();
    void unplugDisablesView();
    void mouseThatStopsAnsweringIsFoundAgain();
    void writesLostWhileAwayGoOutOnReturn();
    void restoreOnlyWhileReady_data();
    void restoreOnlyWhileReady();
    void chineseTexts();
    void quitEndsWithZeroAfterWatch();
    void windowController();
    void damagedRuntimeFiles_data();
    void damagedRuntimeFiles();
};

void tst_Shell::startWithMouse()
{
    Shell s;
    // More than silence: QTest fails the case if the announced message never comes. It has to be
    // registered before the step that logs it, here and in the cases below.
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    QVERIFY(s.window->isVisible());
    QVERIFY(s.window->view()->isEnabled());
    QVERIFY(deviceReady);
    QVERIFY(s.window->hidThread.watchRunning);
    QCOMPARE(s.balloonTexts(), QStringList{"Detect Mouse!"});
    // Polled, unlike the checks above, which must already hold when start() returns; the scene may
    // get its calls later from the event loop.
    QTRY_COMPARE(s.sceneCalls(), (QStringList{"initUI", "run"}));
}

// The value comes from the stage's own slot, while the prefix list has no entry for stage 0. Stage
// 8 shows value 6400 with the seventh prefix, and anything above 8 falls back to stage 0, which
// shows 0 with that same prefix.
void tst_Shell::dpiSwitchBalloons_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("text");
    QTest::newRow("stage 1") << 1 << "DPI Switch to 400";
    QTest::newRow("stage 6") << 6 << "DPI Switch to 3200";
    QTest::newRow("stage 8 uses prefix 7") << 8 << "PREFIX7 6400";
    QTest::newRow("stage 0 uses prefix 7, value 0") << 0 << "PREFIX7 0";
    QTest::newRow("stage 9 reads as stage 0") << 9 << "PREFIX7 0";
    QTest::newRow("stage 255 reads as stage 0") << 255 << "PREFIX7 0";
}

void tst_Shell::dpiSwitchBalloons()
{
    QFETCH(int, stage);
    QFETCH(QString, text);
    // Indexed by the stage itself: slot 0 holds the 0 shown for stage 0, and slots 1 to 8 hold the
    // real stages, so stage 6 gives 3200.
    const uint32_t values[9] = {0, 400, 800, 1200, 1600, 2400, 3200, 4800, 6400};
    for (int i = 0; i < 9; ++i)
        dpiStageValue[i] = values[i];
    // The last two prefixes differ from the rest and from each other, so the balloon tells which
    // entry was picked. PREFIX8 appears in no expected text: stage 8 must not reach it.
    setDpiSwitchText({"DPI Switch to", "DPI Switch to", "DPI Switch to", "DPI Switch to", "DPI Switch to",
                      "DPI Switch to", "PREFIX7", "PREFIX8"});
    Shell s;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    // Drops the balloon from connecting, so that only the button's balloon is compared.
    s.balloons->clear();
    s.mouse->pressDpiButton(uint8_t(stage));
    QTRY_COMPARE(s.balloonTexts(), QStringList{text});
    // The texts are global too; later cases expect the plain prefix.
    setDpiSwitchText(QStringList(8, QStringLiteral("DPI Switch to")));
}

void tst_Shell::startWithoutMouseThenPlug()
{
    Shell s(false);
    QTest::ignoreMessage(QtDebugMsg, "Device Error");
    s.start();
    QVERIFY(!s.window->isVisible());
    QVERIFY(s.balloonTexts().isEmpty());
    QVERIFY(!deviceReady);

    // A burst of changes: one check, 2048 ms after the last of them.
    auto other = std::make_shared<VirtualMouse>(1);
    other->showInterfaces(true, false);
    s.bus.plug(other);
    QTest::qWait(1000);
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    QElapsedTimer sinceLast;
    s.bus.plug(s.mouse);
    sinceLast.start();
    // The first change came about 1000 ms before the second, so this wait ends some 2700 ms after
    // the first. A delay that was not restarted would have run out at 2048 ms and shown its
    // balloon by now.
    QTest::qWait(1700);
    QVERIFY2(s.balloonTexts().isEmpty(), "checked before the delay ran out");
    QTRY_COMPARE_WITH_TIMEOUT(s.balloonTexts(), QStringList{"Detect Mouse!"}, 5000);
    QVERIFY2(sinceLast.elapsed() >= 2048, qPrintable(QString::number(sinceLast.elapsed())));
    // Never early: a coarse timer may fire up to 5% before its time.
    QCOMPARE(s.window->deviceCheckTimer.timerType(), Qt::PreciseTimer);
    // Longer than the 2048 ms delay, so a second check still pending from the burst would show up
    // as a second balloon.
    QTest::qWait(2500);
    QCOMPARE(s.balloonTexts(), QStringList{"Detect Mouse!"});  // exactly one check
    QVERIFY(s.window->hidThread.watchRunning);
}

void tst_Shell::otherDevicesIgnoredWhileConnected()
{
    Shell s;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    s.bus.plug(std::make_shared<VirtualMouse>(1));
    // Gives the change time to arrive through the event loop; checked at once, an idle timer would
    // prove nothing.
    QTest::qWait(100);
    QVERIFY(!s.window->deviceCheckTimer.isActive());
}

void tst_Shell::unplugDisablesView()
{
    Shell s;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    QElapsedTimer timer;
    timer.start();
    s.bus.unplug(s.mouse);
    QTRY_VERIFY_WITH_TIMEOUT(!s.window->view()->isEnabled(), 5000);
    // The wait above allows 5 s but the limit is 1 s, so a slow removal fails here with its
    // measured time rather than as a bare timeout.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // Removal leaves this flag set. Whether the mouse is connected now shows in the enabled view
    // and the running watch.
    QVERIFY(deviceReady);
    QVERIFY(!s.window->hidThread.watchRunning);
    // Re-plugging starts the check timer again.
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.bus.plug(s.mouse);
    QTRY_VERIFY(s.window->deviceCheckTimer.isActive());
    // The check runs only after its 2048 ms delay, hence the long limit.
    QTRY_VERIFY_WITH_TIMEOUT(s.window->view()->isEnabled(), 10000);
}

void tst_Shell::mouseThatStopsAnsweringIsFoundAgain()
{
    // It stays listed, so no device change comes for it: the window looks
    // again by itself.
    Shell s;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    // The mouse stays on the bus but can no longer be opened, which the window must treat like a
    // removal.
    s.bus.failOpens(true);
    QTRY_VERIFY_WITH_TIMEOUT(!s.window->view()->isEnabled(), 5000);
    QVERIFY(!s.window->hidThread.watchRunning);
    s.bus.failOpens(false);
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    // Nothing was plugged, so only the window's own repeated look can bring the view back.
    QTRY_VERIFY_WITH_TIMEOUT(s.window->view()->isEnabled(), 10000);
    QVERIFY(s.window->hidThread.watchRunning);
    QVERIFY(s.window->isVisible());
}

void tst_Shell::writesLostWhileAwayGoOutOnReturn()
{
    Shell s;
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    QTRY_COMPARE(s.sceneCalls(), (QStringList{"initUI", "run"}));

    // Unplugged and back without a lost write: nothing is written again.
    const auto away = [&s] {
        QTest::ignoreMessage(QtDebugMsg, "Device removed");
        s.bus.unplug(s.mouse);
        QTRY_VERIFY_WITH_TIMEOUT(!s.window->view()->isEnabled(), 5000);
    };
    const auto back = [&s] {
        QTest::ignoreMessage(QtDebugMsg, "Device Connect");
        s.bus.plug(s.mouse);
        QTRY_VERIFY_WITH_TIMEOUT(s.window->view()->isEnabled(), 10000);
    };
    away();
    back();
    // One initUI from the start and one from the return: each connection sets the scene up anew.
    QTRY_COMPARE(s.sceneCalls().count(QStringLiteral("initUI")), 2);
    QVERIFY(!s.sceneCalls().contains(QStringLiteral("rewriteProfile")));

    // A change made while it is away is lost on the way: the profile goes
    // out again when it is back, once.
    away();
    s.window->view()->ui_01H_SetReportRate(2);
    // The write must have failed before the mouse is back; one still in progress could reach the
    // returned mouse and not be lost.
    QVERIFY(s.window->hidThread.waitForTransfers());
    back();
    QTRY_COMPARE(s.sceneCalls().count(QStringLiteral("rewriteProfile")), 1);
    away();
    back();
    // The start and three returns make four. Waiting for the fourth shows that the last return was
    // handled before the rewrite count is read, which must still be 1: one lost write is made good
    // once.
    QTRY_COMPARE(s.sceneCalls().count(QStringLiteral("initUI")), 4);
    QCOMPARE(s.sceneCalls().count(QStringLiteral("rewriteProfile")), 1);
}

void tst_Shell::restoreOnlyWhileReady_data()
{
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<bool>("restored");
    QTest::newRow("mouse ready") << true << true;
    QTest::newRow("no mouse") << false << false;
}

void tst_Shell::restoreOnlyWhileReady()
{
    QFETCH(bool, plugged);
    QFETCH(bool, restored);
    Shell s(plugged);
    QTest::ignoreMessage(QtDebugMsg, plugged ? "Device Connect" : "Device Error");
    s.start();
    s.window->hide();

    // Single and middle clicks must not restore the window, even with the mouse ready; only the
    // double click below does.
    s.window->trayIconActivated(QSystemTrayIcon::Trigger);
    s.window->trayIconActivated(QSystemTrayIcon::MiddleClick);
    QTest::qWait(50);
    QVERIFY(!s.window->isVisible());

    s.window->receiveMessage(QString());
    QCOMPARE(s.window->isVisible(), false);  // posted, not at once
    QTest::qWait(50);
    QCOMPARE(s.window->isVisible(), restored);

    s.window->hide();
    s.window->trayIconActivated(QSystemTrayIcon::DoubleClick);
    QTest::qWait(50);
    QCOMPARE(s.window->isVisible(), restored);

    // The chord brings it back whatever the mouse does.
    s.window->hide();
    // HID usages for left Shift, left Alt and F12, pressed in that order and not released: the
    // chord must act on the last press. It works in the row without a mouse as well, where the
    // message and the double click do nothing.
    for (quint8 usage : {quint8(0xE1), quint8(0xE2), quint8(0x45)})
        s.window->watchRestoreKeys(true, usage);
    QTRY_VERIFY(s.window->isVisible());
}

void tst_Shell::chineseTexts()
{
    {
        QSettings config(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
    }
    Shell s(true, QStringLiteral("ChineseSimplified"));
    QSettings config(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
    QVERIFY(!config.value("common/name0").toString().isEmpty());
    QCOMPARE(s.window->windowTitle(), config.value("common/name0").toString());
    const QList<QAction *> actions = s.window->trayIcon->contextMenu()->actions();
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    // The empty text is the separator. Quit comes last, and quitEndsWithZeroAfterWatch() relies on
    // that place to find it.
    QCOMPARE(texts, (QStringList{"显示", "登录时启动", "按应用切换配置", "语言", QString(), "退出"}));
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s.start();
    QCOMPARE(s.balloonTexts(), QStringList{"检测到鼠标!"});

    Shell english;
    QCOMPARE(english.window->windowTitle(), config.value("common/name1").toString());
    QCOMPARE(english.window->trayIcon->contextMenu()->actions().last()->text(), QStringLiteral("Quit (&Q)"));
    QCOMPARE(english.window->trayIcon->toolTip(), QStringLiteral("BRANVEL SKORN MOUSE QX4"));
    QVERIFY(!english.window->trayIcon->icon().isNull());
}

void tst_Shell::quitEndsWithZeroAfterWatch()
{
    auto s = std::make_unique<Shell>();
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    s->start();
    // A copy of the future shares the task's state, so the task can still be asked about after the
    // window that started it is gone.
    QFuture<void> watch = s->window->hidThread.watchFuture;
    QVERIFY(watch.isRunning());

    // Queued, so that the action fires inside the loop below; triggered directly, it would come
    // before there was a loop to end.
    QTimer::singleShot(0, s->window.get(), [&] { s->window->trayIcon->contextMenu()->actions().last()->trigger(); });
    QEventLoop loop;
    const int code = loop.exec();
    QCOMPARE(code, 0);
    // Only the request to stop is certain here; the task itself may still be in its read, which is
    // why its end is checked separately after the window is destroyed.
    QVERIFY(!s->window->hidThread.watchRunning);

    // Destroying the window right away must wait for the watch task: it is
    // still inside its read when the window goes.
    s->window.reset();
    QVERIFY(watch.isFinished());
    QCOMPARE(s->bus.openHandles(), 0);
}

void tst_Shell::windowController()
{
    Shell s;
    Widget &w = *s.window;
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(w.size(), QSize(1000, 640));
    QCOMPARE(w.objectName(), QStringLiteral("Widget"));
    QCOMPARE(w.view()->objectName(), QStringLiteral("ui_View"));
    QQmlContext *context = w.view()->rootContext();
    QCOMPARE(context->contextProperty("ui_View").value<QObject *>(), w.view());
    QCOMPARE(context->contextProperty("hid").value<QObject *>(), &w.hidThread);
    QCOMPARE(context->contextProperty("ui_Ctl").value<QObject *>(), w.uiControler);

    w.move(100, 100);
    w.show();
    const QPoint start = w.pos();
    w.uiControler->onXChanged(15);
    w.uiControler->onYChanged(-7);
    // Each call moves one axis by an offset from the current position, so the two add up to (15,
    // -7).
    QCOMPARE(w.pos(), start + QPoint(15, -7));
    w.uiControler->setBusy(1200);
    w.uiControler->setBusy();
    // The whole list is compared: start() was never called, so no initUI or run comes before
    // these. Without an argument the busy time is 0.
    QCOMPARE(s.sceneCalls(), (QStringList{"setProtectUI 1200", "setProtectUI 0"}));
    w.uiControler->onClose();
    QVERIFY(!w.isVisible());
}

void tst_Shell::damagedRuntimeFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");  // empty: the file is removed
    QTest::newRow("no apConfig.bin") << "modules/setting/apConfig.bin" << QByteArray();
    QTest::newRow("garbage apConfig.bin") << "modules/setting/apConfig.bin" << QByteArray("\x00\xff[[[=\n\x01=\x02\n[common\nname1");
    QTest::newRow("no tray icon") << "modules/img/trayIcon.ico" << QByteArray();
    QTest::newRow("tray icon not an image") << "modules/img/trayIcon.ico" << QByteArray("not an icon");
}

void tst_Shell::damagedRuntimeFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    // Shell is not used here: it would write the language into apConfig.bin and build the window
    // at once, while the file has to be changed after the workspace is set up and before the
    // window reads it.
    Workspace workspace;
    QFile::remove(file);
    if (!content.isEmpty())
        Workspace::write(file, content);

    VirtualHidBus bus;
    auto mouse = std::make_shared<VirtualMouse>(0);
    bus.plug(mouse);
    Ui_Controler::sceneSource = QUrl::fromLocalFile(QStringLiteral(QX4_TEST_SCENE)).toString();
    // Declared after the bus, so it is destroyed first, while the bus it points to still exists.
    Widget window(nullptr, &bus);
    QSignalSpy balloons(&window, &Widget::balloonShown);
    QTest::ignoreMessage(QtDebugMsg, "Device Connect");
    window.showNormal();
    window.checkDevice();
    QVERIFY(deviceReady);
    QCOMPARE(balloons.size(), 1);
    // The English text is expected in every row, also where apConfig.bin is gone and names no
    // language.
    QCOMPARE(balloons[0][1].toString(), QStringLiteral("Detect Mouse!"));

    // The mouse vanishes in the middle of a command: the command fails, the
    // program goes on, the watch notices.
    MouseBlock block{};
    // The command's first write goes through and its second fails, so it breaks off halfway.
    bus.failNthWrite(2);
    QTimer::singleShot(0, [&] { bus.unplug(mouse); });
    window.hidThread.hidXw4_0CH_setProfile(block.data(), 1);
    QVERIFY(window.hidThread.waitForTransfers());
    // A failed command must still give up its turn, or later commands would find the link busy.
    QVERIFY(window.hidThread.commandIdle);
    QTRY_VERIFY_WITH_TIMEOUT(!window.view()->isEnabled(), 5000);
    window.hidThread.watchRunning = false;
}

QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
