// qx4ctl: changes the settings of the QX4 mouse from scripts, through the
// configurator that runs for this user (one is started, hidden in the
// notification area, when none runs). Each change goes through the same
// operations as the window's pages, so the window, the profile files and the
// mouse agree afterwards.

#include "CommandLine.h"
#include "ControlProtocol.h"
#include "CtlArguments.h"
#include "CtlClient.h"
#include "CtlOutput.h"

#include "Qx4AppInfo.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
// The parser knows only the options and one general positional argument, so the commands are
// described by hand and this text must change together with requestFrom. It is read as Latin-1, so
// other characters would come out wrong.
const char description[] =
    "Changes the settings of the QX4 mouse through the configurator; starts one hidden in the\n"
    "notification area when none runs.\n"
    "\n"
    "Commands:\n"
    "  status                 whether the mouse is connected, its model, the current profile,\n"
    "                         the DPI stages with the active one, the report rate, the lighting\n"
    "  profile list           the profiles as the profile page lists them, numbered from 1\n"
    "  profile NAME|NUMBER    makes a profile current, as picking it on the profile page and\n"
    "                         closing the page does; a name is looked for first, then the\n"
    "                         number (1 is the first profile of the list)\n"
    "  dpi STAGE VALUE        DPI stage 1 to 8 (1 to 4 are shown on the DPI page) to VALUE,\n"
    "                         200 to 16000 in steps of 50\n"
    "  rate HZ                report rate: 125, 250, 500 or 1000\n"
    "  export FILE            saves the current profile with its macros to FILE, as Save on\n"
    "                         the profile page\n"
    "  import FILE            loads FILE into the current profile, as Load on the profile page\n"
    "  bind APP PROFILE       the profile follows the application APP when it comes to the front\n"
    "  unbind APP             APP no longer brings a profile\n"
    "  bindings               the applications bound to profiles\n"
    "\n"
    "Exit codes: 0 done, 1 refused (the reason on standard error), 2 usage, 3 no mouse\n"
    "(status still prints what the configurator knows).";

void print(FILE *to, const QString &text)
{
    // Converts to the encoding of the locale, which is what the terminal expects.
    std::fputs(text.toLocal8Bit().constData(), to);
    // Flushing at once keeps the order of standard output and standard error when both go to the
    // same place.
    std::fflush(to);
}

int usage(const QString &text)
{
    // Only for words that form no request; errors in the options themselves are reported by
    // commandline::parse with the same hint.
    print(stderr, QStringLiteral("qx4ctl: %1\nTry 'qx4ctl --help'.\n").arg(text));
    return control::Usage;
}
}  // namespace

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Prints the result as JSON."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command, then its arguments."),
                                 QStringLiteral("COMMAND [ARGUMENTS]"));
    // The json option has to be added before this call, which parses. -1 means go on; 0 after help
    // or version and 2 after an error end the program here.
    if (const int code = commandline::parse(parser, commandline::arguments(argc, argv), QStringLiteral("qx4ctl"));
        code >= 0)
        return code;
    // The words are checked before anything connects, so a mistyped command never starts a
    // configurator.
    const ctl::Parsed parsed = ctl::requestFrom(parser.positionalArguments());
    if (!parsed.request)
        return usage(parsed.error);

    // Needed before applicationDirPath below and before the socket and process work in ask.
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("qx4ctl"));
    app.setApplicationVersion(QStringLiteral(QX4_VERSION));

    const ctl::Reply reply =
        ctl::ask(*parsed.request, ctl::configuratorBeside(QCoreApplication::applicationDirPath()));
    // With no answer at all the exit code is the one for a refusal, and the reason comes from the
    // client instead of the configurator.
    if (!reply.answer) {
        print(stderr, QStringLiteral("qx4ctl: %1\n").arg(reply.error));
        return control::Refused;
    }
    const control::Answer &answer = *reply.answer;
    // Data is printed even when the exit code is not Done, so that status can show what is known
    // without a mouse. A refusal without data leaves standard output empty, also with --json.
    if (answer.exit == control::Done || !answer.data.isEmpty())
        print(stdout, parser.isSet(json) ? ctl::jsonText(answer.data)
                                         : ctl::plainText(parsed.request->command, answer.data));
    // The reason goes to standard error, apart from the result, so a script that reads the JSON
    // does not get it mixed in.
    if (!answer.reason.isEmpty())
        print(stderr, QStringLiteral("qx4ctl: %1\n").arg(answer.reason));
    return answer.exit;
}
