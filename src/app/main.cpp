// The configurator's entry point: one instance per user, the program's folder
// as working directory, the main window with input capture and device-change
// notifications, the first device check, then the event loop.

#include "DeviceChangeMonitor.h"
#include "HookHandlers.h"
#include "InputHooks.h"
#include "RemoteDeviceChangeMonitor.h"
#include "RemoteHidBackend.h"
#include "RemoteProtocol.h"
#include "SceneGraph.h"
#include "SingleInstance.h"
#include "StartupMarks.h"
#include "Widget.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupMarks::mark("application object");
    // The window hides to the notification area; only "Quit" ends the program.
    app.setQuitOnLastWindowClosed(false);

    SingleInstance instance(QStringLiteral("qx4-configurator"));
    if (instance.isRunning()) {
        instance.sendMessage(QString(), 5000);
        return 1;
    }

    // QX4_VIRTUAL_MOUSE names the socket of a virtual mouse daemon (empty: its
    // default one; a relative path counts from where the program was started):
    // its HID bus and plug notices replace the machine's.
    std::unique_ptr<RemoteHidBackend> virtualMouse;
    if (qEnvironmentVariableIsSet("QX4_VIRTUAL_MOUSE")) {
        virtualMouse = std::make_unique<RemoteHidBackend>(
            RemoteProtocol::socketPath(qEnvironmentVariable("QX4_VIRTUAL_MOUSE")));
        HidBackend::install(virtualMouse.get());
    }

    QDir::setCurrent(QCoreApplication::applicationDirPath());
    SceneGraph::use(SceneGraph::fromEnvironment());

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

        DeviceChangeMonitor *monitor = virtualMouse
            ? new RemoteDeviceChangeMonitor(virtualMouse->socketPath(), &window)
            : DeviceChangeMonitor::createSystemMonitor(&window);
        if (monitor) {
            window.watchDeviceChanges(monitor);
            monitor->start();
        }

        StartupMarks::mark("input hooks");
        window.showNormal();
        StartupMarks::mark("window shown");
        window.checkDevice();
        StartupMarks::mark("device check");
        result = app.exec();
        InputHooks::remove();
    }
    HidBackend::install(nullptr);
    return result;
}
