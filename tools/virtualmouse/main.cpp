// qx4-virtualmouse: the virtual mouse as a program of its own, so that the
// configurator and the updater can be tried without the mouse
// (QX4_VIRTUAL_MOUSE), and its control command:
//
//   qx4-virtualmouse [--socket NAME] [--model 0|1] [--unplugged]
//   qx4-virtualmouse ctl [--socket NAME] COMMAND [ARGUMENT]
//
// The socket is NAME, else the value of QX4_VIRTUAL_MOUSE, else the default
// name; a plain name lives in the user's runtime folder.

#include "ControlCommand.h"
#include "QuitOnSignal.h"
#include "RemoteProtocol.h"
#include "VirtualMouseHost.h"
#include "VirtualMouseServer.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

const char usageText[] =
    "usage: qx4-virtualmouse [--socket NAME] [--model 0|1] [--unplugged]\n"
    "       qx4-virtualmouse ctl [--socket NAME] COMMAND [ARGUMENT]\n";

int usageError(const std::string &why)
{
    std::cerr << "qx4-virtualmouse: " << why << "\n" << usageText << VirtualMouseHost::usage << "\n";
    return 2;
}

struct Options {
    bool control = false;
    QString socketName;
    bool socketGiven = false;
    int model = 0;
    bool plugged = true;
    std::vector<std::string> words;  // ctl: command and arguments
};

// Null text: the arguments are fine; otherwise what is wrong with them.
std::string parse(const std::vector<std::string> &args, Options &o)
{
    size_t i = 0;
    if (i < args.size() && args[i] == "ctl") {
        o.control = true;
        ++i;
    }
    for (; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--socket" && i + 1 < args.size()) {
            o.socketName = QString::fromStdString(args[++i]);
            o.socketGiven = true;
        } else if (!o.control && a == "--model" && i + 1 < args.size()) {
            const std::string &m = args[++i];
            if (m != "0" && m != "1")
                return "the model must be 0 or 1";
            o.model = m == "1" ? 1 : 0;
        } else if (!o.control && a == "--unplugged") {
            o.plugged = false;
        } else if (o.control && !a.starts_with("--")) {
            o.words.assign(args.begin() + std::ptrdiff_t(i), args.end());
            break;
        } else {
            return "unknown argument: " + a;
        }
    }
    if (o.control && o.words.empty())
        return "ctl needs a command";
    return {};
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usageText << VirtualMouseHost::usage << "\n";
        return 0;
    }
    Options options;
    if (const std::string problem = parse(args, options); !problem.empty())
        return usageError(problem);
    const QString path = RemoteProtocol::socketPath(
        options.socketGiven ? options.socketName : qEnvironmentVariable("QX4_VIRTUAL_MOUSE"));

    if (options.control)
        return runControlCommand(path, options.words, std::cout, std::cerr);

    VirtualMouseHost host(options.model, options.plugged);
    VirtualMouseServer server(host.bus());
    server.setControlHandler([&host](const std::vector<std::string> &words) { return host.run(words); });
    QString error;
    if (!server.start(path, &error)) {
        std::cerr << "qx4-virtualmouse: " << error.toStdString() << "\n";
        return 1;
    }
    QuitOnSignal::install();
    std::cout << "qx4-virtualmouse: model " << options.model << (options.plugged ? " plugged in" : " unplugged")
              << ", listening on " << path.toStdString() << std::endl;
    const int result = app.exec();
    std::cout << "qx4-virtualmouse: stopped" << std::endl;
    return result;
}
