// The configurator's entry point: the command line, one instance per user,
// the user's folder as working directory (the program's folder in a build
// tree), the main window with input capture and device-change notifications,
// the first device check, then the event loop.

#include "CommandLine.h"
#include "ControlServer.h"
#include "DeviceChangeMonitor.h"
#include "HookHandlers.h"
#include "InputHooks.h"
#include "RemoteDeviceChangeMonitor.h"
#include "RemoteHidBackend.h"
#include "RemoteProtocol.h"
#include "SceneGraph.h"
#include "SingleInstance.h"
#include "StartupMarks.h"
#include "UserFolder.h"
#include "app/Widget.h"
#include "myQQuickView.h"

#include "Qx4AppInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QQuickItem>

#include <cstdio>
#include <memory>

namespace {
// The application icon in the hicolor sizes, built into the program: also the window icon.
QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/" QX4_APP_ID ".png").arg(size), QSize(size, size));
    return icon;
}

// A shown window that never paints (never exposed) looks for the mouse anyway.
constexpr int firstPaintFallbackMs = 500;
}  // namespace

int main(int argc, char *argv[])
{
    // Before the application object: --help needs no display, and a second
    // instance started with it prints the help instead of raising the first.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the QX4 gaming mouse."));
    const QCommandLineOption hidden(QStringLiteral("hidden"),
                                    QStringLiteral("Starts in the notification area, without the window."));
    parser.addOption(hidden);
    const QCommandLineOption sceneGraph(QStringLiteral("scene-graph"),
                                        QStringLiteral("Draws the window with \"software\" (the default) or "
                                                       "\"opengl\"; QX4_SCENE_GRAPH does the same."),
                                        QStringLiteral("name"));
    parser.addOption(sceneGraph);
    commandline::acceptGuiOptions(parser);
    if (const int code = commandline::parse(parser, commandline::arguments(argc, argv),
                                            QStringLiteral("qx4-configurator"));
        code >= 0)
        return code;
    bool knownSceneGraph = true;
    const SceneGraph::Kind sceneGraphKind = parser.isSet(sceneGraph)
        ? SceneGraph::fromName(parser.value(sceneGraph), &knownSceneGraph)
        : SceneGraph::fromEnvironment();
    if (!knownSceneGraph) {
        std::fprintf(stderr, "qx4-configurator: unknown scene graph \"%s\" (software or opengl)\n",
                     qPrintable(parser.value(sceneGraph)));
        return commandline::usageExitCode;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("qx4-configurator"));
    app.setApplicationVersion(QStringLiteral(QX4_VERSION));
    app.setDesktopFileName(QStringLiteral(QX4_APP_ID));
    app.setWindowIcon(applicationIcon());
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

    userfolder::enter(installlayout::locate(QCoreApplication::applicationDirPath()), QLocale::system());
    SceneGraph::use(sceneGraphKind);

    int result = 0;
    {
        Widget window;
        QObject::connect(&instance, &SingleInstance::messageReceived, &window, &Widget::receiveMessage);
        QObject::connect(&instance, &SingleInstance::copyDataReceived, &window,
                         [](quint32 number, const QByteArray &bytes) {
                             InputHooks::filterCopyData({number, quint32(bytes.size()), QByteArrayView(bytes)});
                         });

        // Capture itself runs only while a page of the scene asks for keys (the
        // window's key capture); the handlers wait for it from now on.
        registerHookHandlers(&window);

        DeviceChangeMonitor *monitor = virtualMouse
            ? new RemoteDeviceChangeMonitor(virtualMouse->socketPath(), &window)
            : DeviceChangeMonitor::createSystemMonitor(&window);
        if (monitor) {
            window.watchDeviceChanges(monitor);
            monitor->start();
        }

        // qx4ctl's channel: scripts reach the scene through it.
        control::ControlServer controlChannel(window.view());
        controlChannel.listen();

        StartupMarks::mark("input hooks");
        // The help menu's version row.
        if (QQuickItem *root = window.view()->rootObject())
            QMetaObject::invokeMethod(root, "setAppVersion", Qt::QueuedConnection,
                                      Q_ARG(QVariant, QStringLiteral(QX4_VERSION)));
        // Without a notification area a hidden window could not be reached.
        if (!parser.isSet(hidden) || !Widget::trayHostAvailable())
            window.showNormal();
        StartupMarks::mark("window shown");
        // The window paints its power-on picture before the mouse is looked
        // for: opening and reading it no longer holds up the first frame.
        const auto checkDevice = [&window] {
            window.checkDevice();
            StartupMarks::mark("device check");
        };
        if (window.isVisible())
            StartupMarks::afterFirstPaint(window.view(), checkDevice, firstPaintFallbackMs);
        else
            checkDevice();
        result = app.exec();
        InputHooks::remove();
    }
    HidBackend::install(nullptr);
    return result;
}
