/*
 * Handles the options that the programs have in common and leaves the rest to the caller.
 * arguments turns argv into text, acceptGuiOptions may add Qt's own options, and parse then adds
 * help and version and evaluates everything. Options of the caller must be added before parse, or
 * they count as unknown.
 */
#include "CommandLine.h"

#include "Qx4AppInfo.h"

#include <QRegularExpression>

namespace commandline {

namespace {
void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}
}  // namespace

int parse(QCommandLineParser &parser, const QStringList &args, const QString &program, FILE *out, FILE *err)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
    parser.addOption(help);
    parser.addOption(version);
    // parse only reports errors, whereas process would end the program itself and needs an
    // application object.
    if (!parser.parse(args)) {
        print(err, program + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\nTry '") + program
                       + QStringLiteral(" --help'.\n"));
        return usageExitCode;
    }
    if (parser.isSet(help)) {
        // The parser names the program after argv[0]; the help names it as installed.
        QString text = parser.helpText();
        // "Usage: ./build/qx4ctl [options]" becomes "Usage: qx4ctl [options]".
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: ") + program);
        print(out, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(out, program + QStringLiteral(" " QX4_VERSION "\n"));
        return 0;
    }
    // Negative, so that it cannot be mistaken for an exit code.
    return -1;
}

void acceptGuiOptions(QCommandLineParser &parser)
{
    // Qt's own options are words after a single dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "style",
                             "stylesheet", "session", "qwindowgeometry", "qwindowicon", "qwindowtitle", "geometry",
                             "title", "name", "qmljsdebugger"}) {
        // The value name makes the parser take the next word as the value; without it, "fusion" in
        // "-style fusion" would be left as a positional argument.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // These take no value, so the word after them stays an argument of its own.
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QStringList arguments(int argc, char *argv[])
{
    QStringList args;
    // Starts at 0 because the parser expects the program name as the first entry.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

}  // namespace commandline
