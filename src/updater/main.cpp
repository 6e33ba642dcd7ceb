// The firmware updater: one window that waits for the mouse and writes
// "./data.bin" into it.
#include "RemoteDeviceChangeMonitor.h"
#include "RemoteHidBackend.h"
#include "RemoteProtocol.h"
#include "Widget.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // QX4_VIRTUAL_MOUSE names the socket of a virtual mouse daemon (empty: its
    // default one; a relative path counts from where the program was started):
    // its HID bus and plug notices replace the machine's, for the ISP library
    // as well.
    std::unique_ptr<RemoteHidBackend> virtualMouse;
    if (qEnvironmentVariableIsSet("QX4_VIRTUAL_MOUSE")) {
        virtualMouse = std::make_unique<RemoteHidBackend>(
            RemoteProtocol::socketPath(qEnvironmentVariable("QX4_VIRTUAL_MOUSE")));
        HidBackend::install(virtualMouse.get());
    }

    // The image file and everything else are found relative to the program.
    const QString path = QCoreApplication::applicationFilePath();
    QDir::setCurrent(path.left(path.lastIndexOf(QLatin1Char('/'))));
    int result = 0;
    {
        // Null: the window watches the system's device changes.
        Updater::Widget window(virtualMouse ? new RemoteDeviceChangeMonitor(virtualMouse->socketPath()) : nullptr);
        window.show();
        result = app.exec();
    }
    HidBackend::install(nullptr);
    return result;
}
