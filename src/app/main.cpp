// The configurator's entry point: one instance per user, the program's folder
// as working directory, the main window with input capture and device-change
// notifications, the first device check, then the event loop.

#include "DeviceChangeMonitor.h"
#include "HookHandlers.h"
#include "InputHooks.h"
#include "SingleInstance.h"
#include "Widget.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The window hides to the notification area; only "Quit" ends the program.
    app.setQuitOnLastWindowClosed(false);

    SingleInstance instance(QStringLiteral("qx4-configurator"));
    if (instance.isRunning()) {
        instance.sendMessage(QString(), 5000);
        return 1;
    }

    QDir::setCurrent(QCoreApplication::applicationDirPath());

    int result = 0;
    {
        Widget window;
        QObject::connect(&instance, &SingleInstance::messageReceived, &window, &Widget::receiveMessage);
        QObject::connect(&instance, &SingleInstance::copyDataReceived, &window,
                         [](quint32 number, const QByteArray &bytes) {
                             InputHooks::filterCopyData({number, quint32(bytes.size()), QByteArrayView(bytes)});
                         });

        InputHooks::init();
        registerHookHandlers(&window);

        if (DeviceChangeMonitor *monitor = DeviceChangeMonitor::createSystemMonitor(&window)) {
            window.watchDeviceChanges(monitor);
            monitor->start();
        }

        window.showNormal();
        window.checkDevice();
        result = app.exec();
        InputHooks::remove();
    }
    return result;
}
