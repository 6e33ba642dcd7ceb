#pragma once
// Limits of a profile file offered for import. A profile file is a few KiB;
// with every macro of a full macro list embedded it stays well below 512 KiB.
// A macro holds at most what the mouse can play from one 128-byte block, a
// few dozen actions with the delays between them. Anything beyond these is
// refused before any file is replaced.

#include <QString>

namespace importlimits {

inline constexpr qint64 maxFileBytes = 512 * 1024;
// The macro editor's list holds at most 100 macros.
inline constexpr int maxMacros = 100;
// Entries (actions and delays) of one embedded macro.
inline constexpr int maxEntries = 256;

enum class Verdict { Accepted, FileTooLarge, TooManyMacros, MacroTooLong };

// Looks at the file's size first and parses it only when the size is sane.
Verdict check(const QString &fileName);

}  // namespace importlimits
