// The firmware updater: one window that waits for the mouse and writes
// "./data.bin" into it.
#include "CommandLine.h"
#include "InstallLayout.h"
#include "RemoteDeviceChangeMonitor.h"
#include "RemoteHidBackend.h"
#include "RemoteProtocol.h"
#include "updater/Widget.h"

#include "Qx4AppInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <memory>

int main(int argc, char *argv[])
{
    // Before the application object, so that --help needs no display.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Firmware updater of the QX4 gaming mouse."));
    commandline::acceptGuiOptions(parser);
    if (const int code = commandline::parse(parser, commandline::arguments(argc, argv), QStringLiteral("update"));
        code >= 0)
        return code;

    QApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral(QX4_VERSION));
    app.setDesktopFileName(QStringLiteral(QX4_APP_ID));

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

    // The image file is found relative to the working directory: the
    // program's folder in a build tree, the install's data folder otherwise.
    QDir::setCurrent(installlayout::updaterDataFolder(QCoreApplication::applicationDirPath()));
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
