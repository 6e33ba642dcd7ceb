// Macro operations of the bridge: the macro files (through the macro store),
// the profiles' macro references, the macros embedded in an imported profile
// and the download of a macro block to the mouse.

#include "myQQuickView.h"

#include "devicelink/Hid_Thread.h"
#include "MacroBlock.h"
#include "MacroReferences.h"
#include "MacroStore.h"
#include "NameLists.h"
#include "SettingsFiles.h"

#include <QSettings>

#include <QElapsedTimer>

#include <algorithm>

namespace {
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

// An embedded macro as the store would hold it: its actions, and its repeat
// count as the last element.
struct Embedded {
    QStringList actions;
    uint repeat = 1;
    QStringList asStored() const { return QStringList(actions) << QString::number(repeat); }
};

Embedded embeddedMacro(QSettings &file, int i)
{
    const QStringList entry = storedList(file.value(QStringLiteral("profile/") + QString::number(i)));
    Embedded macro;
    macro.actions = entry.mid(0, std::max<int>(0, entry.size() - 1));
    macro.repeat = entry.isEmpty() ? 1 : repeatCount(entry.last());
    return macro;
}

// The name an embedded macro is stored under: its own when no macro of that
// name exists or the stored one is the same; otherwise the first of name_1,
// name_2, ... that is free or holds the same macro. Empty when none fits.
QString importName(const QString &name, const Embedded &macro)
{
    const auto takes = [&](const QString &candidate) {
        if (!macrostore::isPlainName(candidate))
            return false;
        // A listed name without a file holds nothing that could be lost.
        if (!macrostore::exists(candidate))
            return true;
        return macrostore::load(candidate) == macro.asStored();
    };
    if (takes(name))
        return name;
    for (int k = 1; k <= maxMacros; ++k) {
        const QString suffix = QStringLiteral("_") + QString::number(k);
        QString base = name;
        // A name at the file-name limit gives up characters for its suffix.
        while (!base.isEmpty() && !macrostore::fitsFileName(base + suffix))
            base.chop(1);
        if (!base.isEmpty() && takes(base + suffix))
            return base + suffix;
    }
    return {};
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
    const QString macro = name.toString();
    if (!macrostore::remove(macro))
        return false;
    // Buttons that played it fall back to their factory function, in every
    // profile; the current profile's buttons were already reset by the scene,
    // which also told the mouse.
    for (QSettings *profile : std::as_const(profileSettings))
        macrorefs::forgetMacro(*profile, macro);
    return true;
}

void myQQuickView::setMacroKey(int index, QVariant macroName)
{
    current().setValue(QStringLiteral("macro/") + QString::number(index), macroName);
}

QVariant myQQuickView::getMacroKey(int index)
{
    const QString macro = macrorefs::macroOf(current(), index);
    if (!macro.isEmpty())
        return macro;
    return current().value(QStringLiteral("macro/") + QString::number(index), 0);
}

QStringList myQQuickView::isMacroUse(QVariant macroName)
{
    // Only the current profile's buttons hold their macros on the mouse; the
    // other profiles' buttons get theirs when their profile is written.
    QStringList buttons{QStringLiteral("Name")};
    for (int b : macrorefs::buttonsPlaying(current(), macroName.toString()))
        buttons.append(QString::number(b));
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
    for (QSettings *profile : std::as_const(profileSettings))
        macrorefs::renameMacro(*profile, oldName, newName);
    return true;
}

void myQQuickView::changeMacroFileIndex(QVariant)
{
    // Buttons name their macros, so no list position is kept anywhere that
    // a deletion could shift; deleteMacroIni resets the buttons that played
    // the deleted macro.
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
        const Embedded macro = embeddedMacro(imported, i);
        // Another macro of that name stays as it is: the imported one takes a
        // free name, and the imported profile's buttons follow it.
        const QString stored = importName(name, macro);
        if (stored.isEmpty())
            continue;
        if (!names.contains(stored)) {
            if (names.size() >= maxMacros)
                continue;
            names.append(stored);
        }
        if (!macrostore::exists(stored))
            macrostore::create(stored, 0);
        macrostore::save(stored, macro.actions, macro.repeat);
        if (stored != name)
            macrorefs::renameMacro(imported, name, stored);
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

QVariant myQQuickView::monotonicTime()
{
    // Milliseconds on a clock that only moves forward; only differences
    // between two readings mean anything.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return double(clock.elapsed());
}
