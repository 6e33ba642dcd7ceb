/*
 * Translates control requests and answers to compact JSON and back, and judges DPI and rate
 * values. One table gives each command its wire name and argument count, and both building and
 * parsing read it, so the two directions agree. Parsing narrows step by step, from body size and
 * JSON shape to field types and then contents, and returns nothing at the first mismatch. No call
 * leaves state behind for the next.
 */
#include "ControlProtocol.h"

#include "LocalFrames.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace control {

namespace {
struct CommandInfo {
    Command command;
    const char *name;
    int arguments;
};

// A new command needs a row here and a larger array size, plus a case in argumentsWellFormed if
// its arguments must have a certain form.
constexpr std::array<CommandInfo, 10> commands{{
    {Command::Status, "status", 0},
    {Command::ProfileList, "profile-list", 0},
    {Command::Profile, "profile", 1},
    {Command::Dpi, "dpi", 2},
    {Command::Rate, "rate", 1},
    {Command::Export, "export", 1},
    {Command::Import, "import", 1},
    {Command::Bind, "bind", 2},
    {Command::Unbind, "unbind", 1},
    {Command::Bindings, "bindings", 0},
}};

const CommandInfo &info(Command command)
{
    for (const CommandInfo &c : commands)
        if (c.command == command)
            return c;
    // Reached only by a command without a row, which would then pass for "status" with no
    // arguments.
    return commands[0];
}

bool isNumber(const QString &text)
{
    // Nine digits at most keep the value at 999999999 or below, which fits a 32-bit int.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// Which arguments must be numbers or absolute paths.
bool argumentsWellFormed(Command command, const QStringList &args)
{
    // The indexing below relies on parseRequest having compared the argument count first; a
    // shorter list would be read past its end.
    switch (command) {
    case Command::Dpi:
        return isNumber(args[0]) && isNumber(args[1]);
    case Command::Rate:
        return isNumber(args[0]);
    case Command::Export:
    case Command::Import:
        return QDir::isAbsolutePath(args[0]) && !args[0].contains(QChar(0));
    case Command::Profile:
    case Command::Bind:
    case Command::Unbind:
        return std::all_of(args.begin(), args.end(), [](const QString &a) { return !a.isEmpty(); });
    default:
        return true;
    }
}

std::optional<QJsonObject> objectOf(const QByteArray &body)
{
    // Checked before parsing, so an oversize body costs no JSON work; exactly 16384 bytes still
    // pass.
    if (body.size() > qsizetype(maxBodySize))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
}  // namespace

std::optional<QString> socketPath(const QString &folder)
{
    const std::optional<QString> dir = localframes::privateFolder(folder);
    if (!dir)
        return std::nullopt;
    return *dir + QStringLiteral("/qx4-configurator-control.socket");
}

QString commandName(Command command) { return QString::fromLatin1(info(command).name); }

std::optional<Command> commandFromName(const QString &name)
{
    for (const CommandInfo &c : commands)
        if (name == QLatin1String(c.name))
            return c.command;
    return std::nullopt;
}

int argumentCount(Command command) { return info(command).arguments; }

QByteArray buildRequest(const Request &request)
{
    return compact({{QStringLiteral("command"), commandName(request.command)},
                    {QStringLiteral("args"), QJsonArray::fromStringList(request.args)}});
}

std::optional<Request> parseRequest(const QByteArray &body)
{
    const std::optional<QJsonObject> object = objectOf(body);
    // Two keys in total, both looked up below, leave no room for an extra one. A missing key
    // yields an undefined value, which fails the type checks.
    if (!object || object->size() != 2)
        return std::nullopt;
    const QJsonValue name = object->value(QStringLiteral("command"));
    const QJsonValue args = object->value(QStringLiteral("args"));
    if (!name.isString() || !args.isArray())
        return std::nullopt;
    const std::optional<Command> command = commandFromName(name.toString());
    // "dpi" with one argument ends here, before anything indexes the list.
    if (!command || args.toArray().size() != argumentCount(*command))
        return std::nullopt;
    Request request{*command, {}};
    for (const QJsonValue &arg : args.toArray()) {
        // The size counts UTF-16 units, not bytes.
        if (!arg.isString() || arg.toString().size() > maxArgumentLength)
            return std::nullopt;
        request.args << arg.toString();
    }
    if (!argumentsWellFormed(request.command, request.args))
        return std::nullopt;
    return request;
}

QByteArray buildAnswer(const Answer &answer)
{
    return compact({{QStringLiteral("exit"), answer.exit},
                    {QStringLiteral("reason"), answer.reason},
                    {QStringLiteral("data"), answer.data}});
}

std::optional<Answer> parseAnswer(const QByteArray &body)
{
    const std::optional<QJsonObject> object = objectOf(body);
    if (!object || object->size() != 3)
        return std::nullopt;
    const QJsonValue exit = object->value(QStringLiteral("exit"));
    const QJsonValue reason = object->value(QStringLiteral("reason"));
    const QJsonValue data = object->value(QStringLiteral("data"));
    if (!exit.isDouble() || !reason.isString() || !data.isObject())
        return std::nullopt;
    const double code = exit.toDouble();
    // Compared as doubles before the conversion to int: 1.5 matches no code and is refused, where
    // a cast would have turned it into 1.
    const auto known = [code](ExitCode c) { return code == double(c); };
    if (!known(Done) && !known(Refused) && !known(Usage) && !known(NoMouse))
        return std::nullopt;
    if (reason.toString().contains(QLatin1Char('\n')) || reason.toString().contains(QLatin1Char('\r')))
        return std::nullopt;
    return Answer{int(code), reason.toString(), data.toObject()};
}

QString dpiStageRefusal(int stage, int stageCount)
{
    // With a stageCount of 0 no stage passes.
    if (stage >= 1 && stage <= stageCount)
        return {};
    return QStringLiteral("DPI stage %1 does not exist: the mouse has stages 1 to %2").arg(stage).arg(stageCount);
}

QString dpiValueRefusal(int dpi)
{
    // Both ends are allowed. 1625 lies in the range but fails the next check, as 1625 % 50 leaves
    // 25.
    if (dpi < 200 || dpi > 16000)
        return QStringLiteral("DPI %1 is outside 200 to 16000").arg(dpi);
    if (dpi % 50 != 0)
        return QStringLiteral("DPI %1 is not a multiple of 50").arg(dpi);
    return {};
}

int reportIntervalForRate(int hz)
{
    // Each interval is 1000 / rate, so 125 Hz gives 8 ms. No real interval is 0, which leaves 0
    // free to mean "not offered"; rateRefusal depends on that.
    for (const auto &[rate, interval] : {std::pair{125, 8}, {250, 4}, {500, 2}, {1000, 1}})
        if (rate == hz)
            return interval;
    return 0;
}

int rateForReportInterval(int interval)
{
    switch (interval) {
    case 1:
        return 1000;
    case 2:
        return 500;
    case 4:
        return 250;
    // The regular interval 8 lands here together with unknown values.
    default:
        return 125;
    }
}

QString rateRefusal(int hz)
{
    if (reportIntervalForRate(hz) != 0)
        return {};
    return QStringLiteral("the mouse does not offer %1 Hz: 125, 250, 500 or 1000").arg(hz);
}

}  // namespace control
