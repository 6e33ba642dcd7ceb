#pragma once
// Which macro each button of a profile plays. A profile keeps, per button, the
// key definition "keydefine_Kz3/<b>" (function 9 for a macro, the play mode,
// the button's own macro slot b + 1) and the macro's name "macro/<b>". The
// name is what ties a button to its macro: deleting or renaming other macros
// never changes which macro a button plays.

#include <QList>
#include <QSettings>
#include <QString>

#include <array>

namespace macrorefs {

inline constexpr int buttonCount = 16;
inline constexpr int macroFunction = 9;

using Definition = std::array<int, 4>;

// The stored key definition of a button; missing numbers read 0.
Definition definition(QSettings &profile, int button);
// The factory definition of a button (left, right, middle, forward, back,
// DPI up, DPI down, seven deactivated slots, then 04 00 01 00 and 04 00 02 00).
Definition defaultDefinition(int button);

// The macro a button plays, empty when its function is not a macro. Files
// written before a button's name was read by its own index may carry the name
// only under the slot byte's index; that name is taken when the button's own
// is absent.
QString macroOf(QSettings &profile, int button);

// The buttons that play the named macro, in ascending order.
QList<int> buttonsPlaying(QSettings &profile, const QString &name);

// The named macro is gone: every button that plays it gets its factory
// definition, and every name entry naming it is removed. Returns the number
// of buttons reset.
int forgetMacro(QSettings &profile, const QString &name);

// Every name entry naming oldName names newName.
void renameMacro(QSettings &profile, const QString &oldName, const QString &newName);

}  // namespace macrorefs
