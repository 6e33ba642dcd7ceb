#include "app/Widget.h"

#include "CopyDataWarning.h"
#include "DeviceChangeMonitor.h"
#include "DeviceTable.h"
#include "LogCategories.h"
#include "InstallLayout.h"
#include "LanguageSetting.h"
#include "LinkState.h"
#include "NotificationText.h"
#include "ProfileFollower.h"
#include "SceneGraph.h"
#include "StartupMarks.h"
#include "UserEvent.h"
#include "Ui_Controler.h"
#include "myQQuickView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

namespace {
const char trayMenuStyle[] =
    "QMenu { border: 1px solid rgb(100, 100, 100); background: rgb(68, 69, 73); } "
    "QMenu::item { height: 22px; padding: 0px 25px 0px 20px; } "
    "QMenu::item:enabled { color: rgb(225, 225, 225); } "
    "QMenu::item:!enabled { color: rgb(155, 155, 155); } "
    "QMenu::item:enabled:selected { color: rgb(230, 230, 230); background: rgba(255, 255, 255, 40); } "
    "QMenu::separator { height: 1px; background: rgb(100, 100, 100); } "
    "QMenu::indicator { width: 13px; height: 13px; } "
    "QMenu::icon { padding-left: 2px; padding-right: 2px; } ";
constexpr int deviceCheckDelayMs = 2048;
constexpr int highestStage = 8;
}  // namespace

Widget::Widget(QWidget *parent, HidBackend *backend)
    : QWidget(parent), hidThread(backend),
      restoreChord([this] { return isHidden(); }, [this] { restoreWindow(); })
{
    hidThread.owner = this;
    uiControler = new Ui_Controler;
    uiControler->setupWindow(this, &hidThread);
    StartupMarks::mark("scene loaded");
    view()->hidLink = &hidThread;
    setUpKeyWatch();
    setUpProfileFollower();
    SceneGraph::releaseWhileHidden(this, view());
    StartupMarks::markFirstPaint(view(), "view first painted");

    deviceCheckTimer.setInterval(deviceCheckDelayMs);
    deviceCheckTimer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the check is due no sooner than
    // the delay after the last device change.
    deviceCheckTimer.setTimerType(Qt::PreciseTimer);
    connect(&deviceCheckTimer, &QTimer::timeout, this, &Widget::checkDevice);

    buildTrayIcon();
    StartupMarks::mark("tray icon");
}

Widget::~Widget()
{
    // The watch task uses the link object: it must be over before the link goes.
    hidThread.watchRunning = false;
    hidThread.watchFuture.waitForFinished();
    hidThread.owner = nullptr;
    uiControler->deleteLater();
}

myQQuickView *Widget::view() const { return uiControler->view; }

void Widget::buildTrayIcon()
{
    trayIcon = new QSystemTrayIcon(this);
    auto *quitAction = new QAction(tr("Quit (&Q)"), this);
    if (languagesetting::isChinese(language()))
        quitAction->setText(QStringLiteral("退出"));
    connect(quitAction, &QAction::triggered, this, &Widget::exitSYS);
    auto *menu = new QMenu(this);
    addDesktopActions(menu);
    menu->addAction(quitAction);
    menu->setStyleSheet(QString::fromLatin1(trayMenuStyle));
    trayIcon->setContextMenu(menu);
    trayIcon->setToolTip(QStringLiteral("BRANVEL SKORN MOUSE QX4"));
    trayIcon->setIcon(QIcon(installlayout::shippedFile(QStringLiteral("modules/img/trayIcon.ico"))));
    connect(trayIcon, &QSystemTrayIcon::activated, this, &Widget::trayIconActivated);
    trayIcon->setVisible(true);
}

void Widget::watchDeviceChanges(DeviceChangeMonitor *monitor)
{
    connect(monitor, &DeviceChangeMonitor::deviceArrived, this, &Widget::deviceChanged);
    connect(monitor, &DeviceChangeMonitor::deviceRemoved, this, &Widget::deviceChanged);
}

void Widget::deviceChanged()
{
    // While a mouse is connected the watch task notices removal by itself.
    if (!hidThread.watchRunning)
        deviceCheckTimer.start();
}

// ---- slots ----

void Widget::trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick && deviceReady)
        postRestoreRequest();
}

void Widget::checkDevice()
{
    const QStringList names = view()->globalSettings->value(QStringLiteral("common/product_name")).toStringList();
    const DeviceTable table = readDeviceTable(QString::fromLatin1(deviceTableResource), names);
    hidThread.matchDevices(table.entries);
    isEncode = table.isEncode;
    hidThread.swichCurDevice(uint(hidThread.curDeviceIndex));
}

void Widget::exitSYS()
{
    hidThread.watchRunning = false;
    QCoreApplication::exit(0);
}

void Widget::receiveMessage(QString)
{
    if (deviceReady)
        postRestoreRequest();
}

void Widget::customEvent(QEvent *event)
{
    if (event->type() == QEvent::User && static_cast<UserEvent *>(event)->code == UserEvent::sceneInitialised) {
        view()->runUI();
        // After the power-on's own profile change: what changes now is the user's.
        profileFollower->sceneStarted();
        // "run" is queued: this comes after it, and so after the power-on reads.
        QMetaObject::invokeMethod(this, [] { StartupMarks::mark("power-on done"); }, Qt::QueuedConnection);
    }
}

void Widget::postRestoreRequest()
{
    // Posted, not run at once, like the restore command the window system queues.
    QMetaObject::invokeMethod(this, &Widget::restoreWindow, Qt::QueuedConnection);
}

void Widget::restoreWindow()
{
    setVisible(true);
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// ---- link owner ----

QString Widget::storedSecrecyCode(int index)
{
    return view()->globalSettings->value(QStringLiteral("common/sCode") + QString::number(index),
                                         QStringLiteral("QX4KEY")).toString();
}

QString Widget::language() { return view()->getLang().toString(); }

void Widget::startScene()
{
    view()->initUI();
    // Writes that failed while the mouse was away: the current profile goes
    // out whole once it is back (only then, not on every reconnect).
    if (hidThread.takeLostWrites())
        view()->rewriteProfile();
    QCoreApplication::postEvent(this, new UserEvent(UserEvent::sceneInitialised));
}

void Widget::deviceLost()
{
    // A mouse that stopped answering but is still listed sends no device
    // change; look again after the usual delay, as if it had sent one.
    QTimer::singleShot(deviceCheckDelayMs, this, [this] {
        const QStringList names = view()->globalSettings->value(QStringLiteral("common/product_name")).toStringList();
        // A device change that already asked for a check is not put off.
        if (!hidThread.watchRunning && !deviceCheckTimer.isActive()
            && hidThread.mouseListed(readDeviceTable(QString::fromLatin1(deviceTableResource), names).entries))
            deviceCheckTimer.start();
    });
}

void Widget::setViewEnabled(bool enabled) { view()->setEnabled(enabled); }

void Widget::hideWindow()
{
    // Without a notification area a hidden window could not be reached again.
    if (trayHostAvailable())
        setVisible(false);
    explainMissingMouse();
}

void Widget::showBalloon(const QString &text)
{
    const QString title = QStringLiteral("Info");
    notify(title, text);
    emit balloonShown(title, text);
}

void Widget::connected()
{
    showBalloon(languagesetting::isChinese(language()) ? QStringLiteral("检测到鼠标!")
                                                       : QStringLiteral("Detect Mouse!"));
}

QString Widget::dpiSwitchMessage(int stage)
{
    // The mouse has eight stages; any other stage byte reads as stage 0
    // (prefix of entry 6, value 0) rather than reaching past the table.
    const int known = stage >= 1 && stage <= highestStage ? stage : 0;
    return dpiSwitchPrefix(known) + QLatin1Char(' ') + QString::number(dpiStageValue[known].load());
}

void Widget::dpiStageSwitched(int stage) { showBalloon(dpiSwitchMessage(stage)); }

// ---- input hooks ----

void Widget::setUpKeyWatch()
{
    const CaptureSession::Kind session = CaptureSession::current();
    keyCapture = std::make_unique<KeyCaptureControl>(session, [this] { return windowHandle(); });
    view()->keyCapture = keyCapture.get();
    restoreGrab = createPlatformChordGrab(session);
    if (restoreGrab && !restoreGrab->start([this] { restoreChord.chordPressed(); })) {
        qCWarning(lcInput, "Shift+Alt+F12 could not be taken (no X display, or another program holds it): "
                           "it will not restore the window");
        restoreGrab.reset();
    }
}

void Widget::sendKeyboardEvent(bool isDown, int usbCode) { view()->sendKeyboardEvent(isDown, usbCode); }

void Widget::watchRestoreKeys(bool isDown, quint8 usage) { restoreChord.watchRestoreKeys(isDown, usage); }

void Widget::sendMouseEvent(bool isDown, quint32 mouseCode, qint32 x, qint32 y)
{
    view()->sendMouseEvent(isDown, mouseCode, x, y);
}

void Widget::showCopyDataWarning(const QString &text) { CopyDataWarning::presenter().post({windowTitle(), text}); }
