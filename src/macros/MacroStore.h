#pragma once
// Macro files: one INI file per macro, "./modules/macro/" + name + ".bin".
// A name is used as a file name only when it is a plain one; any other name
// behaves like a macro whose file does not exist, and nothing is created for it.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace macrostore {

// No "/", "\" or ":" (nor a NUL), not empty, not "." or "..", and short
// enough for its file name.
bool isPlainName(const QString &name);
// Whether name + ".bin", encoded for the file system, and the names the
// settings library writes beside it fit the longest file name the file
// systems take (255 bytes): at most 244 bytes of name.
bool fitsFileName(const QString &name);
inline constexpr int maxFileNameBytes = 255;
inline constexpr int writeSuffixBytes = 7;
// The file of a plain name; empty for any other name.
QString filePath(const QString &name);
bool exists(const QString &name);

// Creates the file if needed and sets index, total 0, repeat 1, did -1; other
// content stays. False (and nothing written) for a name that is not plain.
bool create(const QString &name, const QVariant &index);
// Replaces the actions and the repeat count of an existing macro.
bool save(const QString &name, const QStringList &actions, const QVariant &repeat);
// The action texts followed by the repeat count; empty when there is no file.
QStringList load(const QString &name);
QVariant type(const QString &name);
QVariant index(const QString &name);
void setIndex(const QString &name, const QVariant &index);
bool remove(const QString &name);
// Moves the file; fails when the old file is missing or the new one exists.
bool rename(const QString &oldName, const QString &newName);

// Upper bound on the actions a file may announce ("config/total"); the editor
// never writes more than a few dozen.
inline constexpr int maxActions = 4096;

}  // namespace macrostore
