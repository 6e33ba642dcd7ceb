/*
 * Shows a notification with one D-Bus call to the desktop's notification service. The result tells
 * only whether the message could be sent, not whether anything appeared.
 */
#include "DesktopNotifications.h"

#include "Qx4AppInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace desktopnotifications {

bool send(const QString &title, const QString &text, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The service expects exact argument types in a fixed order, hence the explicit uint and
    // qint32 below; replaces_id 0 asks for a new notification.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(QX4_APP_ID));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << QStringLiteral("QX4 Mouse Configurator") << uint(0) << QStringLiteral(QX4_APP_ID) << title << text
         << QStringList() << hints << qint32(timeoutMs);
    return bus.send(call);
}

}  // namespace desktopnotifications
