// Asks the running configurator to show a warning box:
//   qx4-send-warning "text"            (number 9487, the text's UTF-8 bytes)
//   qx4-send-warning --number N --nul "text"   (another number, or the NUL counted)
// Only the same user's configurator can be reached. Exit code 0 when it took
// the request, 1 when none answered.

#include "SingleInstance.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sends a warning text to the running QX4 configurator."));
    parser.addHelpOption();
    const QCommandLineOption number(QStringLiteral("number"), QStringLiteral("Message number (default 9487)."),
                                    QStringLiteral("n"), QStringLiteral("9487"));
    const QCommandLineOption nul(QStringLiteral("nul"), QStringLiteral("Send the closing NUL as part of the text."));
    parser.addOptions({number, nul});
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The warning text."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QByteArray bytes = parser.positionalArguments().first().toUtf8();
    if (parser.isSet(nul))
        bytes.append('\0');
    // Talks to the configurator without ever becoming the first instance itself.
    SingleInstance configurator(QStringLiteral("qx4-configurator"));
    if (!configurator.sendCopyData(parser.value(number).toUInt(), bytes, 5000)) {
        std::fputs("qx4-send-warning: no configurator answered\n", stderr);
        return 1;
    }
    return 0;
}
