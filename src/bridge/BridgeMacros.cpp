// Macro operations of the bridge: the macro files (through the macro store),
// the profiles' macro references, the macros embedded in an imported profile
// and the download of a macro block to the mouse.

#include "myQQuickView.h"

#include "Hid_Thread.h"
#include "MacroBlock.h"
#include "MacroStore.h"
#include "NameLists.h"
#include "SettingsFiles.h"

#include <QSettings>

#include <algorithm>

namespace {
// The profiles whose macro references the store looks at (p1.bin to p6.bin).
constexpr int referencingProfiles = settingsfiles::sceneProfileCount;
// changeMacroFileIndex renumbers the key definitions of p1.bin to p5.bin, buttons 0 to 6.
constexpr int renumberedProfiles = 5;
constexpr int renumberedButtons = 7;
constexpr int macroFunction = 9;
// Factory definitions of buttons 0 to 6: left, right, middle, forward, back, DPI up, DPI down.
constexpr int buttonDefaults[renumberedButtons][4] = {
    {0x01, 0x00, 0xF0, 0x00}, {0x01, 0x00, 0xF1, 0x00}, {0x01, 0x00, 0xF2, 0x00}, {0x01, 0x00, 0xF4, 0x00},
    {0x01, 0x00, 0xF3, 0x00}, {0x07, 0x00, 0x01, 0x00}, {0x07, 0x00, 0x02, 0x00},
};
// The macro editor's list holds at most this many macros.
constexpr int maxMacros = 100;
constexpr uint maxRepeat = 65535;

QStringList toStrings(const QVariantList &list)
{
    QStringList strings;
    for (const QVariant &v : list)
        strings.append(v.toString());
    return strings;
}

// A value stored as a list, or as one text standing for a list of one.
QStringList storedList(const QVariant &value)
{
    if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
        return value.toStringList();
    const QString text = value.userType() == QMetaType::QString ? value.toString() : QString();
    return text.isEmpty() ? QStringList() : QStringList{text};
}

// The repeat count of an embedded macro; anything the editor could not
// have written becomes 1.
uint repeatCount(const QString &text)
{
    bool ok = false;
    const uint repeat = text.toUInt(&ok);
    return ok && repeat <= maxRepeat ? repeat : 1;
}
}  // namespace

QVariant myQQuickView::createMacroIni(QVariant name, QVariant macroIndex)
{
    return macrostore::create(name.toString(), macroIndex);
}

QVariant myQQuickView::saveMacroIni(QVariant name, QStringList macros, QVariantList, QVariant repeat)
{
    return macrostore::save(name.toString(), macros, repeat);
}

QStringList myQQuickView::loadMacroIni(QVariant name)
{
    return macrostore::load(name.toString());
}

QVariant myQQuickView::loadMacroType(QVariant name)
{
    return macrostore::type(name.toString());
}

QVariant myQQuickView::loadMacroIndex(QVariant name)
{
    return macrostore::index(name.toString());
}

void myQQuickView::setMacroIndex(QVariant name, QVariant macroIndex)
{
    macrostore::setIndex(name.toString(), macroIndex);
}

QVariant myQQuickView::deleteMacroIni(QVariant name)
{
    return macrostore::remove(name.toString());
}

void myQQuickView::setMacroKey(int index, QVariant macroName)
{
    current().setValue(QStringLiteral("macro/") + QString::number(index), macroName);
}

QVariant myQQuickView::getMacroKey(int index)
{
    return current().value(QStringLiteral("macro/") + QString::number(index), 0);
}

QStringList myQQuickView::isMacroUse(QVariant macroName)
{
    const QString name = macroName.toString();
    QStringList buttons{QStringLiteral("Name")};
    for (int p = 0; p < referencingProfiles; ++p) {
        QSettings &profile = *profileSettings.at(p);
        profile.beginGroup(QStringLiteral("macro"));
        for (const QString &key : profile.childKeys()) {
            if (profile.value(key, QString()).toString() == name)
                buttons.append(key);
        }
        profile.endGroup();
    }
    return buttons;
}

QVariant myQQuickView::modifyMacroName(QVariant oldname, QVariant newname)
{
    const QString oldName = oldname.toString();
    const QString newName = newname.toString();
    // Move the file first: references must never point at a name whose file
    // is another macro (rename onto an existing file) or cannot exist.
    if (macrostore::exists(newName) || !macrostore::rename(oldName, newName))
        return false;
    for (int p = 0; p < referencingProfiles; ++p) {
        QSettings &profile = *profileSettings.at(p);
        profile.beginGroup(QStringLiteral("macro"));
        for (const QString &key : profile.childKeys()) {
            if (profile.value(key, QString()).toString() == oldName)
                profile.setValue(key, newName);
        }
        profile.endGroup();
    }
    return true;
}

void myQQuickView::changeMacroFileIndex(QVariant macroIndex)
{
    const int deleted = macroIndex.toInt();
    for (int p = 0; p < renumberedProfiles; ++p) {
        if (p == currentProfile)
            continue;
        QSettings &profile = *profileSettings.at(p);
        for (int pos = 0; pos < renumberedButtons; ++pos) {
            const QString key = QStringLiteral("keydefine_Kz3/") + QString::number(pos);
            const QVariantList stored = profile.value(key).toList();
            int k[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4 && i < stored.size(); ++i)
                k[i] = stored.at(i).toInt();
            if (k[0] != macroFunction)
                continue;
            if (k[2] == deleted)
                std::copy(std::begin(buttonDefaults[pos]), std::end(buttonDefaults[pos]), k);
            else if (k[2] > deleted)
                --k[2];
            profile.setValue(key, QVariantList{k[0], k[1], k[2], k[3]});
        }
    }
}

bool myQQuickView::loadProfileMacroData(int profile)
{
    if (!settingsfiles::isProfileNumber(profile))
        return true;
    QStringList names = namelists::dropPlaceholder(toStrings(namelists::read(namelists::Macros)));

    QSettings &imported = *profileSettings.at(profile);
    const QStringList embedded = storedList(imported.value(QStringLiteral("profile/name")));
    for (int i = 0; i < embedded.size(); ++i) {
        const QString &name = embedded.at(i);
        // A name that is not a plain file name never becomes a file or a list entry.
        if (!macrostore::isPlainName(name))
            continue;
        if (!names.contains(name)) {
            if (names.size() >= maxMacros)
                continue;
            names.append(name);
            macrostore::create(name, 0);
        }
        const QStringList entry = storedList(imported.value(QStringLiteral("profile/") + QString::number(i)));
        const QStringList actions = entry.mid(0, std::max<int>(0, entry.size() - 1));
        const uint repeat = entry.isEmpty() ? 1 : repeatCount(entry.last());
        macrostore::save(name, actions, repeat);
    }
    namelists::write(namelists::Macros, names);
    return true;
}

QVariant myQQuickView::sendMacroData(QVariantList macroData, QVariant macroIndex)
{
    if (macroblock::isSentButton(macroIndex) && hidLink) {
        macroblock::Block block = macroblock::fromEncoded(macroData);
        hidLink->hid_0FH_SetMacroKey(uchar((macroIndex.toUInt() & 0xFF) + 1), block.data());
    }
    return true;
}
