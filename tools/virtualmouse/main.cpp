// qx4-virtualmouse: the virtual mouse as a program of its own, so that the
// configurator and the updater can be tried without the mouse
// (QX4_VIRTUAL_MOUSE), and its control command:
//
//   qx4-virtualmouse [--socket NAME] [--model 0|1] [--unplugged]
//   qx4-virtualmouse ctl [--socket NAME] COMMAND [ARGUMENT]
//
// The socket is NAME, else the value of QX4_VIRTUAL_MOUSE, else the default
// name; a plain name lives in the user's runtime folder.

#include "CommandLine.h"
#include "ControlCommand.h"
#include "QuitOnSignal.h"
#include "RemoteProtocol.h"
#include "VirtualMouseHost.h"
#include "VirtualMouseServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

const char program[] = "qx4-virtualmouse";

// Prints the reason and gives back the exit code; it doesn't end the program, so main has to
// return the value.
int usageError(const QString &why)
{
    std::cerr << program << ": " << why.toStdString() << "\nTry '" << program << " --help'.\n";
    return commandline::usageExitCode;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // "ctl" first: a command for a running virtual mouse, with its own options.
    QStringList args = app.arguments();
    // Element 0 is the program's name, so "ctl" counts only as the very first argument. It is
    // removed before parsing because, as the first positional argument, it would turn a following
    // --socket into a positional one as well: "ctl --socket a dump" is parsed as "--socket a
    // dump".
    const bool control = args.size() > 1 && args.at(1) == QLatin1String("ctl");
    if (control)
        args.removeAt(1);

    QCommandLineParser parser;
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("The socket: a plain name in the runtime folder, or a path "
                                                   "(default: QX4_VIRTUAL_MOUSE, else the default name)."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("The model, 0 or 1 (default 0)."),
                                   QStringLiteral("0|1"), QStringLiteral("0"));
    const QCommandLineOption unplugged(QStringLiteral("unplugged"), QStringLiteral("Starts unplugged."));
    // Both modes know --socket. The other two options are added for the daemon only, so before a
    // ctl command word they are unknown options.
    parser.addOption(socket);
    if (control) {
        parser.setApplicationDescription(QStringLiteral("Drives a running virtual mouse and prints its answer; exits "
                                                        "with 0 when the command was carried out, 1 when it was "
                                                        "refused, 2 when no virtual mouse answered.\n\n")
                                         + QString::fromLatin1(VirtualMouseHost::usage));
        parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command and its argument."),
                                     QStringLiteral("COMMAND [ARGUMENT]"));
        // The command's arguments are the command's, even when they start with a dash.
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    } else {
        parser.setApplicationDescription(QStringLiteral("The QX4 mouse's firmware on a virtual HID bus, served on a "
                                                        "local socket. \"%1 ctl --help\" tells the commands for a "
                                                        "running one.")
                                             .arg(QLatin1String(program)));
        parser.addOptions({model, unplugged});
    }
    const QString name = QString::fromLatin1(program) + (control ? QStringLiteral(" ctl") : QString());
    // A code of 0 or more ends the program here, 0 included; a negative one means that parsing
    // succeeded and the program goes on.
    if (const int code = commandline::parse(parser, args, name); code >= 0)
        return code;

    const QStringList positional = parser.positionalArguments();
    // The daemon takes no positional arguments, so "qx4-virtualmouse dump", with "ctl" forgotten,
    // stops here instead of starting a daemon.
    if (!control && !positional.isEmpty())
        return usageError(QStringLiteral("unknown argument: ") + positional.first());
    if (control && positional.isEmpty())
        return usageError(QStringLiteral("ctl needs a command"));
    // With ctl the model option was never added to the parser, so its value must not be asked for.
    const QString modelText = control ? QString() : parser.value(model);
    if (!control && modelText != QLatin1String("0") && modelText != QLatin1String("1"))
        return usageError(QStringLiteral("the model must be 0 or 1"));

    const QString path = RemoteProtocol::socketPath(parser.isSet(socket) ? parser.value(socket)
                                                                         : qEnvironmentVariable("QX4_VIRTUAL_MOUSE"));
    if (control) {
        // The words go on as typed, without a check here; VirtualMouseHost::run() judges them on
        // the daemon's side. This branch returns before a host or server is made.
        std::vector<std::string> words;
        for (const QString &word : positional)
            words.push_back(word.toStdString());
        return runControlCommand(path, words, std::cout, std::cerr);
    }

    // The text is known to be "0" or "1" by now, so the conversion can't fail.
    const int modelNumber = modelText.toInt();
    const bool plugged = !parser.isSet(unplugged);
    // The host has to be made on this thread: its bootloader swaps run through the event loop of
    // the thread that constructed it, which is the one app.exec() runs below.
    VirtualMouseHost host(modelNumber, plugged);
    // Declared after the host, so it is destroyed first; both the bus and the handler's captured
    // reference to the host stay valid for as long as the server exists.
    VirtualMouseServer server(host.bus());
    server.setControlHandler([&host](const std::vector<std::string> &words) { return host.run(words); });
    QString error;
    if (!server.start(path, &error)) {
        std::cerr << program << ": " << error.toStdString() << "\n";
        return 1;
    }
    // Needs the application object, which becomes the notifier's parent. A signal that comes
    // between this call and exec() isn't lost: its byte waits in the socket pair until the loop
    // runs.
    QuitOnSignal::install();
    // std::endl flushes, so a program reading this output through a pipe sees the line before
    // exec() blocks.
    std::cout << program << ": model " << modelNumber << (plugged ? " plugged in" : " unplugged")
              << ", listening on " << path.toStdString() << std::endl;
    // Returns after quit(), with 0; leaving main then destroys the server, the host and the
    // application in that order.
    const int result = app.exec();
    std::cout << program << ": stopped" << std::endl;
    return result;
}
