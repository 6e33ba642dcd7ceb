#pragma once
// qx4ctl's command line: the words after the options become one request of
// the control channel. Paths are made absolute here, against qx4ctl's own
// working directory, because the configurator runs elsewhere.

#include "ControlProtocol.h"

#include <QStringList>

#include <optional>

namespace ctl {

struct Parsed {
    std::optional<control::Request> request;
    QString error;  // why the words are no request
};

Parsed requestFrom(const QStringList &words);

}  // namespace ctl
