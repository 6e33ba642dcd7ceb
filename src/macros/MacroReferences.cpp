/*
 * Works out which macro a button plays from two settings entries, its four-number definition and a
 * macro name, and updates them when a macro is deleted or renamed. macroOf() decides for one
 * button, buttonsPlaying() asks it for each button, and forgetMacro() starts from that list. All
 * state lives in the caller's QSettings.
 */
#include "MacroReferences.h"

#include <QVariantList>

namespace macrorefs {

namespace {
QString definitionKey(int button)
{
    return QStringLiteral("keydefine_Kz3/") + QString::number(button);
}

QString nameKey(int button)
{
    return QStringLiteral("macro/") + QString::number(button);
}

// A name entry as text; anything that is not one text names no macro.
QString storedName(QSettings &profile, int button)
{
    const QVariant value = profile.value(nameKey(button));
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

constexpr Definition defaults[buttonCount] = {
    {0x01, 0x00, 0xF0, 0x00}, {0x01, 0x00, 0xF1, 0x00}, {0x01, 0x00, 0xF2, 0x00}, {0x01, 0x00, 0xF4, 0x00},
    {0x01, 0x00, 0xF3, 0x00}, {0x07, 0x00, 0x01, 0x00}, {0x07, 0x00, 0x02, 0x00}, {0, 0, 0, 0},
    {0, 0, 0, 0},             {0, 0, 0, 0},             {0, 0, 0, 0},             {0, 0, 0, 0},
    {0, 0, 0, 0},             {0, 0, 0, 0},             {0x04, 0x00, 0x01, 0x00}, {0x04, 0x00, 0x02, 0x00},
};
}  // namespace

Definition definition(QSettings &profile, int button)
{
    const QVariantList stored = profile.value(definitionKey(button)).toList();
    Definition d{0, 0, 0, 0};
    for (int i = 0; i < 4 && i < stored.size(); ++i)
        d[i] = stored.at(i).toInt();
    return d;
}

Definition defaultDefinition(int button)
{
    return button >= 0 && button < buttonCount ? defaults[button] : Definition{0, 0, 0, 0};
}

QString macroOf(QSettings &profile, int button)
{
    const Definition d = definition(profile, button);
    if (d[0] != macroFunction)
        return {};
    // The button's own entry wins even when it is not text; the result is then empty, without a
    // look at the slot.
    if (profile.contains(nameKey(button)))
        return storedName(profile, button);
    // Slots count from 1, so a third number of 6 points to button 5. A missing number reads 0,
    // gives -1 and is refused.
    const int slotButton = d[2] - 1;
    if (slotButton < 0 || slotButton >= buttonCount || slotButton == button)
        return {};
    return storedName(profile, slotButton);
}

QList<int> buttonsPlaying(QSettings &profile, const QString &name)
{
    QList<int> buttons;
    // An empty name would otherwise match every button that plays no macro.
    if (name.isEmpty())
        return buttons;
    for (int b = 0; b < buttonCount; ++b) {
        if (macroOf(profile, b) == name)
            buttons.append(b);
    }
    return buttons;
}

int forgetMacro(QSettings &profile, const QString &name)
{
    // Collected before any change, because the loops below overwrite the entries this answer
    // depends on.
    const QList<int> buttons = buttonsPlaying(profile, name);
    for (int b : buttons) {
        const Definition d = defaultDefinition(b);
        profile.setValue(definitionKey(b), QVariantList{d[0], d[1], d[2], d[3]});
    }
    // Covers all buttons, as a name entry can remain on a button whose function is no longer a
    // macro.
    for (int b = 0; b < buttonCount; ++b) {
        if (!name.isEmpty() && storedName(profile, b) == name)
            profile.remove(nameKey(b));
    }
    return int(buttons.size());
}

void renameMacro(QSettings &profile, const QString &oldName, const QString &newName)
{
    profile.beginGroup(QStringLiteral("macro"));
    // Goes through the keys present, not just the button range; childKeys() returns its own list,
    // so writing inside the loop is fine.
    for (const QString &key : profile.childKeys()) {
        const QVariant value = profile.value(key);
        if (value.userType() == QMetaType::QString && value.toString() == oldName)
            profile.setValue(key, newName);
    }
    profile.endGroup();
}

}  // namespace macrorefs
