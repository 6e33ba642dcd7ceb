/*
 * Checks the words of a command line and builds a request from them, or gives the reason why they
 * are none. The command is settled first, then the number of arguments, then their form, and last
 * their length. Numbers are only checked for being digits here; their ranges are not.
 */
#include "CtlArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ctl {

namespace {
Parsed error(const QString &text) { return Parsed{std::nullopt, text}; }

bool isNumber(const QString &word)
{
    // Nine digits at most, so that the value fits an int: 999999999 is below 2147483647.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(word).hasMatch();
}
}  // namespace

Parsed requestFrom(const QStringList &words)
{
    if (words.isEmpty())
        return error(QStringLiteral("no command given"));
    const QString name = words[0];
    QStringList args = words.mid(1);
    // "profile list" lists; the wire's own name for it is not a word of the command line.
    std::optional<control::Command> command = control::commandFromName(name);
    // Two words stand for one command here. The word "list" is cleared so that it does not count
    // as an argument, which also means that "profile list" cannot pick a profile named "list".
    if (name == QLatin1String("profile") && args == QStringList{QStringLiteral("list")}) {
        command = control::Command::ProfileList;
        args.clear();
    } else if (command == control::Command::ProfileList) {
        command.reset();
    }
    if (!command)
        return error(QStringLiteral("unknown command \"%1\"").arg(name));
    const int wanted = control::argumentCount(*command);
    if (args.size() != wanted)
        return error(QStringLiteral("%1 takes %2 argument%3, not %4")
                         .arg(name)
                         .arg(wanted)
                         .arg(wanted == 1 ? QString() : QStringLiteral("s"))
                         .arg(args.size()));
    switch (*command) {
    case control::Command::Dpi:
        if (!isNumber(args[0]) || !isNumber(args[1]))
            return error(QStringLiteral("dpi takes a stage number and a DPI value"));
        break;
    case control::Command::Rate:
        if (!isNumber(args[0]))
            return error(QStringLiteral("rate takes a rate in Hz"));
        break;
    case control::Command::Export:
    case control::Command::Import:
        if (args[0].isEmpty())
            return error(QStringLiteral("%1 takes a file name").arg(name));
        // "../a.bin" typed in /home/u/x becomes /home/u/a.bin.
        args[0] = QDir::cleanPath(QFileInfo(args[0]).absoluteFilePath());
        break;
    case control::Command::Profile:
    case control::Command::Bind:
    case control::Command::Unbind:
        for (const QString &arg : args)
            if (arg.isEmpty())
                return error(QStringLiteral("%1 takes no empty name").arg(name));
        break;
    default:
        break;
    }
    // Runs after the paths were made absolute, so the limit applies to the full path and not to
    // the shorter form that was typed.
    for (const QString &arg : args)
        if (arg.size() > control::maxArgumentLength)
            return error(QStringLiteral("an argument is longer than %1 characters").arg(control::maxArgumentLength));
    return Parsed{control::Request{*command, args}, {}};
}

}  // namespace ctl
