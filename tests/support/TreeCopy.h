#pragma once
// Copies the folder tree from to the folder to (created), keeping each file's
// permissions: tests work on private copies of the staged programs and of the
// shipped "modules/" tree, since the programs write beside their files.

#include <QString>

namespace support {

// False as soon as a folder cannot be made or a file cannot be copied.
bool copyTree(const QString &from, const QString &to);

}  // namespace support
