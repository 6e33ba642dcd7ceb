#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus: what the configurator shows when there is no notification
// area, or one that cannot show balloons.

#include <QString>

namespace desktopnotifications {

// Sends the notification without waiting for an answer. False when there is
// no session bus to send it on.
bool send(const QString &title, const QString &text, int timeoutMs);

}  // namespace desktopnotifications
