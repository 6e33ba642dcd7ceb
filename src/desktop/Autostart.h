#pragma once
// "Start at login": an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<application ID>.desktop) that starts the
// configurator hidden in the notification area.

#include <QByteArray>
#include <QString>

namespace autostart {

QString entryPath();
bool isEnabled();
// Writes the entry for program (an absolute path), or removes it. False when
// the file could not be written or removed.
bool setEnabled(bool enabled, const QString &program);
// The entry's text for program.
QByteArray entryText(const QString &program);

}  // namespace autostart
