#pragma once
// The configurator's one top-level window. It holds the device link, the
// device-check timer and the notification-area icon; the window controller
// turns it into the frameless host of the scene.

#include "devicelink/Hid_Thread.h"
#include "InputHookTarget.h"
#include "LinkOwner.h"
#include "ChordGrab.h"
#include "KeyCaptureControl.h"
#include "RestoreChord.h"

#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <functional>

class DeviceChangeMonitor;
class QMenu;
class ProfileFollower;
class Ui_Controler;
class myQQuickView;

class Widget : public QWidget, public LinkOwner, public InputHookTarget {
    Q_OBJECT
public:
    // backend null: the process-wide HID backend.
    explicit Widget(QWidget *parent = nullptr, HidBackend *backend = nullptr);
    ~Widget() override;

    QTimer deviceCheckTimer;
    Ui_Controler *uiControler = nullptr;
    Hid_Thread hidThread;
    QSystemTrayIcon *trayIcon = nullptr;
    // Profiles that follow the application in front (WidgetAppFollow.cpp).
    ProfileFollower *profileFollower = nullptr;

    myQQuickView *view() const;
    // "common/language" of the global settings.
    QString language();
    // Device-change notifications restart the device check while no mouse is connected.
    void watchDeviceChanges(DeviceChangeMonitor *monitor);

    // LinkOwner
    QString storedSecrecyCode(int index) override;
    void startScene() override;
    void setViewEnabled(bool enabled) override;
    void hideWindow() override;
    void showBalloon(const QString &text) override;
    // "Detect Mouse!" in the language of the settings.
    void connected() override;
    void dpiStageSwitched(int stage) override;
    void deviceLost() override;

    // InputHookTarget
    void sendKeyboardEvent(bool isDown, int usbCode) override;
    void watchRestoreKeys(bool isDown, quint8 usage) override;
    void sendMouseEvent(bool isDown, quint32 mouseCode, qint32 x, qint32 y) override;
    void showCopyDataWarning(const QString &text) override;

    // Text of the DPI-switch balloon for the stage byte the mouse reported.
    static QString dpiSwitchMessage(int stage);

    // Whether a notification area shows the icon. Without one, closing the
    // window quits, a failed device check leaves the window shown, and
    // notices go out as desktop notifications. Tests may replace it.
    static inline std::function<bool()> trayHostAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

public slots:
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void checkDevice();
    void exitSYS();
    void receiveMessage(QString msg);

signals:
    // Every balloon, as it is handed to the icon.
    void balloonShown(const QString &title, const QString &text);

protected:
    void customEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildTrayIcon();
    // Tray menu entries above "Quit": Show, Start at login, Language (WidgetDesktop.cpp).
    void addDesktopActions(QMenu *menu);
    void setUpProfileFollower();
    // The tray's "Switch profiles by application" (WidgetAppFollow.cpp).
    void addAppFollowAction(QMenu *menu);
    // A balloon of the icon, or a desktop notification where the icon cannot show one.
    void notify(const QString &title, const QString &text);
    // After a failed device check: a mouse this user may not open is
    // explained once, with the commands that fix it.
    void explainMissingMouse();
    bool mouseAccessExplained = false;
    // What a restore request leads to: the window comes back, unminimised.
    void restoreWindow();
    void postRestoreRequest();
    void deviceChanged();

    // Shift+Alt+F12 brings the hidden window back.
    RestoreChord restoreChord;
    // Keys are watched only while the scene asks (the bridge's setKeyCapture);
    // the restore chord is grabbed on its own the whole time.
    void setUpKeyWatch();
    std::unique_ptr<KeyCaptureControl> keyCapture;
    std::unique_ptr<ChordGrab> restoreGrab;
};
