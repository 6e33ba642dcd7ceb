#pragma once
// qx4ctl's end of the control channel: connects to the configurator of this
// user (only a peer of this user is believed), starts one hidden in the
// notification area when none runs, sends the request and reads the answer.

#include "ControlProtocol.h"

#include <QString>

#include <optional>

namespace ctl {

struct Reply {
    std::optional<control::Answer> answer;
    QString error;  // why there is no answer
};

// configurator: the program started when none answers (empty: none is started).
Reply ask(const control::Request &request, const QString &configurator);

// The configurator beside qx4ctl: in the same folder, installed or staged.
QString configuratorBeside(const QString &programFolder);

// How long qx4ctl waits for a configurator it started to open its channel,
// and for an answer.
inline constexpr int startWaitMs = 30000;
inline constexpr int answerWaitMs = 60000;

}  // namespace ctl
