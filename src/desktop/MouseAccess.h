#pragma once
// Why a mouse that is plugged in cannot be used: its hidraw node exists but
// this user may not open it (the udev rule is missing, or the mouse was
// plugged in before the rule was installed). Finds such an interface and
// words what to do about it.

#include "DeviceTable.h"

#include <QList>
#include <QString>

#include <optional>

class HidBackend;

namespace mouseaccess {

struct DeniedInterface {
    QString path;
    QString reason;  // the backend's (hidapi's) text of the failed open
};

// The first interface of the table's mice that exists but may not be opened
// for lack of permission.
std::optional<DeniedInterface> findDenied(HidBackend &hid, const QList<DeviceEntry> &table);

// The rule file to install: the installed copy beside the program's data, or
// the one of the source tree.
QString ruleFile();

// What the user is told, with the exact commands.
QString helpText(const DeniedInterface &denied, const QString &ruleFile, bool chinese);

}  // namespace mouseaccess
