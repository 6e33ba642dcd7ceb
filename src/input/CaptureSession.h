#pragma once
// Which kind of desktop session the configurator runs in, and so how keys can
// be watched there.
//
// - X11: raw XInput 2 events of the whole desktop, the restore chord as a
//   passive key grab on the X server.
// - XWayland: the same X11 path, but the X server only hears of keys typed
//   into X11 windows; keys typed into native Wayland programs are not seen.
// - Wayland: a native Wayland window. No client may read other programs'
//   keys, so keys come from the configurator's own window while it has the
//   focus, and there is no restore chord.

#include <QByteArray>
#include <QString>

namespace CaptureSession {

enum class Kind { X11, XWayland, Wayland };

// A Wayland session, from WAYLAND_DISPLAY and XDG_SESSION_TYPE.
bool isWaylandSession(const QByteArray &waylandDisplay, const QByteArray &sessionType);

// platformName: the Qt platform plugin in use ("xcb", "wayland", "offscreen" ...).
Kind kindFor(const QString &platformName, bool waylandSession);

// From the environment and the running application's platform plugin.
Kind current();

// Whether keys typed into other programs reach the capture in this session.
inline bool seesOtherPrograms(Kind kind)
{
    return kind == Kind::X11;
}

}  // namespace CaptureSession
