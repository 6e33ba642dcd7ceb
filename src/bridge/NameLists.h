#pragma once
// The name lists of "./modules/setting/name.bin": macros, fire modes, profiles.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace namelists {

enum NameListType : uint { Macros = 0, FireModes = 1, Profiles = 2, SelectedFireMode = 3 };

// Key of a list type; empty for an unknown type.
QString key(uint type);

// Writes a list: a one-element list gets the placeholder as second element,
// an empty list removes the key, an unknown type writes nothing.
void write(uint type, QStringList names);

// The stored list as it is, placeholder included; empty for an absent key or
// an unknown type.
QVariantList read(uint type);

// names without the placeholder readers drop (a two-element list whose
// second element is the placeholder).
QStringList dropPlaceholder(QStringList names);

}  // namespace namelists
