/*
 * Derives the session kind from two environment variables and Qt's platform plugin. The plugin
 * decides first: "wayland" gives Wayland, while "xcb" gives XWayland or X11 depending on the
 * environment.
 */
#include "CaptureSession.h"

#include <QGuiApplication>

namespace CaptureSession {

bool isWaylandSession(const QByteArray &waylandDisplay, const QByteArray &sessionType)
{
    return !waylandDisplay.isEmpty() || sessionType.trimmed().toLower() == "wayland";
}

Kind kindFor(const QString &platformName, bool waylandSession)
{
    // "wayland" and "wayland-egl" are the native Wayland plugins.
    if (platformName.startsWith(QLatin1String("wayland")))
        return Kind::Wayland;
    return waylandSession ? Kind::XWayland : Kind::X11;
}

Kind current()
{
    const bool wayland = isWaylandSession(qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"));
    // The platform name is empty until the QGuiApplication exists, so current() must be called
    // after that.
    return kindFor(QGuiApplication::platformName(), wayland);
}

}  // namespace CaptureSession
