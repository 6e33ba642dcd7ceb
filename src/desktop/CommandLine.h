#pragma once
// The command line every program of the project shares: --help and
// --version, an error and exit code 2 for anything it does not know. Parsed
// before the application object exists, so that --help works without a
// display and never reaches a running instance.

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace commandline {

// Exit code of a command line the program does not understand.
inline constexpr int usageExitCode = 2;

// Adds --help and --version and parses args. Returns -1 when the program
// should go on; otherwise it has printed the help, the version or the error
// (on out and err) and the program ends with the returned code.
int parse(QCommandLineParser &parser, const QStringList &args, const QString &program, FILE *out = stdout,
          FILE *err = stderr);

// The options the Qt GUI application object takes itself (-platform NAME,
// -style NAME, ...), accepted and left for it.
void acceptGuiOptions(QCommandLineParser &parser);

// argv as text.
QStringList arguments(int argc, char *argv[]);

}  // namespace commandline
