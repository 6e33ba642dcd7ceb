#pragma once
// The daemon's "ctl": sends one control command to a running virtual mouse
// daemon and prints its answer.

#include <QString>

#include <iosfwd>
#include <string>
#include <vector>

// Exit codes of the control command.
enum ControlExit { ControlDone = 0, ControlRefused = 1, ControlUnreachable = 2 };

// Runs words (command and arguments) on the daemon at socketPath. The answer
// goes to out when the daemon carried the command out, to err otherwise.
int runControlCommand(const QString &socketPath, const std::vector<std::string> &words, std::ostream &out,
                      std::ostream &err);
