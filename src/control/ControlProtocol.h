#pragma once
// The control channel's requests and answers: qx4ctl sends one request frame
// on the configurator's control socket and reads one answer frame back. Both
// bodies are compact JSON objects; parsing checks every field, so a garbled or
// hostile body is refused before anything acts on it.
//
//   request: {"command": "dpi", "args": ["2", "1600"]}
//   answer:  {"exit": 0, "reason": "", "data": {...}}

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace control {

// Frames on the control socket carry at most this many body bytes each way.
constexpr quint32 maxBodySize = 16 * 1024;
// The longest argument a request may carry (a path, an application's name).
constexpr qsizetype maxArgumentLength = 4096;

// The socket's path in folder, or in the user's private folder; nothing
// without one.
std::optional<QString> socketPath(const QString &folder = {});

enum class Command { Status, ProfileList, Profile, Dpi, Rate, Export, Import, Bind, Unbind, Bindings };

// How qx4ctl ends, and what the answer says.
enum ExitCode { Done = 0, Refused = 1, Usage = 2, NoMouse = 3 };

struct Request {
    Command command = Command::Status;
    QStringList args;
    bool operator==(const Request &) const = default;
};

struct Answer {
    int exit = Done;
    QString reason;    // one line, empty when done
    QJsonObject data;  // what the command reports
    bool operator==(const Answer &) const = default;
};

// The command's name on the wire and on qx4ctl's command line
// ("profile-list" is `qx4ctl profile list`).
QString commandName(Command command);
std::optional<Command> commandFromName(const QString &name);
// How many arguments the command takes.
int argumentCount(Command command);

QByteArray buildRequest(const Request &request);
// Nothing unless body is a request of a known command with the right number
// of arguments, each a string of at most maxArgumentLength characters, the
// number arguments plain decimal numbers and the file arguments absolute paths.
std::optional<Request> parseRequest(const QByteArray &body);

QByteArray buildAnswer(const Answer &answer);
// Nothing unless body is an answer with a known exit code, a one-line reason
// and a data object.
std::optional<Answer> parseAnswer(const QByteArray &body);

// The reason a value is refused, empty when it is allowed. Stages count from
// 1 to stageCount; rates are in Hz.
QString dpiStageRefusal(int stage, int stageCount);
QString dpiValueRefusal(int dpi);
QString rateRefusal(int hz);
// The report interval in ms the mouse takes for a rate in Hz (0: not offered).
int reportIntervalForRate(int hz);
// The rate in Hz of a stored report interval, as the rate page shows it
// (what it does not know shows as 125 Hz).
int rateForReportInterval(int interval);

}  // namespace control
