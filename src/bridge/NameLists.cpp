/*
 * Stores each list under its type's key in one settings file; write pads a single name with the
 * placeholder, read hands the padding back, and dropPlaceholder strips it for callers that go on
 * to work with the names.
 */
#include "NameLists.h"

#include "SettingsFiles.h"

#include <QSettings>

namespace namelists {

QString key(uint type)
{
    switch (type) {
    case Macros: return QStringLiteral("macro/macroName");
    case FireModes: return QStringLiteral("gun/gunName");
    case Profiles: return QStringLiteral("profile/profileName");
    case SelectedFireMode: return QStringLiteral("gun/selectGun");
    default: return {};
    }
}

void write(uint type, QStringList names)
{
    const QString k = key(type);
    if (k.isEmpty())
        return;
    QSettings file(settingsfiles::nameListFile, QSettings::IniFormat);
    // An INI file gives a one-element string list back as plain text; the second element makes it
    // read back as a list.
    if (names.size() == 1)
        names.append(settingsfiles::nameListPlaceholder);
    if (names.isEmpty())
        file.remove(k);
    else
        file.setValue(k, names);
}

QVariantList read(uint type)
{
    const QString k = key(type);
    if (k.isEmpty())
        return {};
    QSettings file(settingsfiles::nameListFile, QSettings::IniFormat);
    // The default 0 is neither list nor text, so an absent key ends as an empty list below.
    const QVariant value = file.value(k, 0);
    if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
        return value.toList();
    // A lone text stands for a list of one (written by hand or by an older version).
    const QString text = value.userType() == QMetaType::QString ? value.toString() : QString();
    return text.isEmpty() ? QVariantList() : QVariantList{text};
}

QStringList dropPlaceholder(QStringList names)
{
    if (names.size() == 2 && names.at(1) == settingsfiles::nameListPlaceholder)
        names.removeLast();
    return names;
}

}  // namespace namelists
