/*
 * Prepares the main window around the QML scene and carries out the window operations the scene
 * asks for. setupWindow() comes first, as it stores the window and view the slots work on; until
 * then they do nothing. Dragging has two ways: offsets through onXChanged() and onYChanged(), or a
 * move run by the compositor.
 */
#include "Ui_Controler.h"

#include "devicelink/Hid_Thread.h"
#include "LanguageSetting.h"
#include "myQQuickView.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QSettings>
#include <QWidget>
#include <QWindow>

QString Ui_Controler::sceneSource = QStringLiteral("qrc:/modules/qml/main");

namespace {
// A native Wayland window cannot place itself: the compositor ignores its moves.
bool movesIgnored()
{
    // A prefix test, so that names such as wayland-egl match as well.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
}  // namespace

Ui_Controler::Ui_Controler(QObject *parent) : QObject(parent) {}

void Ui_Controler::setupWindow(QWidget *window, Hid_Thread *link)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("Widget"));
    mainWindow = window;
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    window->setWindowOpacity(1.0);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setStyleSheet(QStringLiteral("background:transparent;"));

    view = new myQQuickView(window);
    view->setObjectName(QStringLiteral("ui_View"));
    view->setClearColor(Qt::transparent);
    view->setAttribute(Qt::WA_AlwaysStackOnTop, true);
    view->setSource(QUrl(sceneSource));

    QQmlContext *context = view->rootContext();
    context->setContextProperty(QStringLiteral("ui_View"), view);
    context->setContextProperty(QStringLiteral("hid"), link);
    context->setContextProperty(QStringLiteral("ui_Ctl"), this);

    // Comes after setSource(), so that the window takes the size the view has with its scene.
    window->resize(view->size());

    // The path is relative to the working directory. A missing name leaves the title empty.
    QSettings settings(QStringLiteral("./modules/setting/apConfig.bin"), QSettings::IniFormat);
    const bool chinese = languagesetting::isChinese(settings.value(QStringLiteral("common/language")).toString());
    window->setWindowTitle(
        settings.value(chinese ? QStringLiteral("common/name0") : QStringLiteral("common/name1"), QString()).toString());
}

void Ui_Controler::onMinimize()
{
    if (mainWindow)
        mainWindow->showMinimized();
}

void Ui_Controler::onClose()
{
    // Only hides the window; the program and its objects live on.
    if (mainWindow)
        mainWindow->setVisible(false);
}

void Ui_Controler::onXChanged(int x)
{
    // x is an offset, not a position: a window at 300 given -5 moves to 295.
    if (mainWindow)
        mainWindow->move(mainWindow->x() + x, mainWindow->y());
}

void Ui_Controler::onYChanged(int y)
{
    if (mainWindow)
        mainWindow->move(mainWindow->x(), mainWindow->y() + y);
}

void Ui_Controler::setBusy(int busyTime)
{
    // The root is null until a scene has loaded. The QML function is found by name and takes its
    // argument as a QVariant.
    if (QQuickItem *root = view ? view->rootObject() : nullptr)
        QMetaObject::invokeMethod(root, "setProtectUI", Qt::DirectConnection, Q_ARG(QVariant, busyTime));
}

void Ui_Controler::setBusy() { setBusy(0); }

bool Ui_Controler::startSystemMove()
{
    if (!mainWindow || !movesIgnored())
        return false;
    // Null until the native window exists; the result is then false, as for a refused move.
    QWindow *handle = mainWindow->windowHandle();
    return handle && handle->startSystemMove();
}
