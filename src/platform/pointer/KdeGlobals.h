#pragma once
// The one KDE Plasma setting the rate panels can reach: the wheel's scroll
// lines, "WheelScrollLines" in the group "[KDE]" of the user's "kdeglobals".
// Qt applications on Plasma read it from there. The file is edited line by
// line, so every other entry, comment and flag stays exactly as it was.

#include <QString>

namespace kdeglobals {

// True when the session is a Plasma one (XDG_CURRENT_DESKTOP names KDE).
bool isPlasmaSession();

// "kdeglobals" in the user's configuration folder.
QString filePath();

// The file's text with WheelScrollLines set to lines in [KDE] (the entry
// replaced where it is, added to the group, or the group added at the end).
// Empty when the entry or its group is marked immutable ("[$i]").
QString withWheelScrollLines(const QString &text, unsigned lines);

// Writes the setting into filePath() and tells running applications that the
// mouse settings changed. False when the file cannot be written or the entry
// is locked.
bool setWheelScrollLines(unsigned lines);

}  // namespace kdeglobals
