#pragma once
// What qx4ctl prints for an answer: plain lines for people, or the answer's
// data as JSON for scripts.

#include "ControlProtocol.h"

#include <QString>

namespace ctl {

QString plainText(control::Command command, const QJsonObject &data);
QString jsonText(const QJsonObject &data);

}  // namespace ctl
