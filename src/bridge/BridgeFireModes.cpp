// Fire-mode store: named records in "./modules/gun/gunData.bin" (only while
// that file exists) and the selected record's name per profile.

#include "myQQuickView.h"

#include "SettingsFiles.h"

#include <QFile>
#include <QSettings>

namespace {
// name, trigger key, period, X, Y, runs
constexpr int recordListLength = 6;
// ... followed by the old name for a rename
constexpr int renameListLength = 7;

QString recordKey(const QVariant &name)
{
    return QStringLiteral("gunData/") + name.toString();
}

QVariantList record(const QVariantList &src6)
{
    return src6.mid(1, 5);
}
}  // namespace

void myQQuickView::saveGundata(QVariantList src6)
{
    if (src6.size() < recordListLength || !QFile::exists(settingsfiles::fireModeFile))
        return;
    QSettings file(settingsfiles::fireModeFile, QSettings::IniFormat);
    file.setValue(recordKey(src6.at(0)), record(src6));
}

void myQQuickView::modifyGundata(QVariant modifyType, QVariantList src6)
{
    if (src6.isEmpty() || !QFile::exists(settingsfiles::fireModeFile))
        return;
    const int type = modifyType.toInt();
    if (type == 0) {
        QSettings(settingsfiles::fireModeFile, QSettings::IniFormat).remove(recordKey(src6.at(0)));
    } else if (type == 1 && src6.size() >= renameListLength) {
        QSettings file(settingsfiles::fireModeFile, QSettings::IniFormat);
        file.remove(recordKey(src6.at(6)));
        file.setValue(recordKey(src6.at(0)), record(src6));
    }
}

QVariantList myQQuickView::getGunData(QVariant name)
{
    if (!QFile::exists(settingsfiles::fireModeFile))
        return {};
    QSettings file(settingsfiles::fireModeFile, QSettings::IniFormat);
    const QVariant value = file.value(recordKey(name), 0);
    if (value.userType() != QMetaType::QStringList && value.userType() != QMetaType::QVariantList)
        return {};
    // The values come back as the file's texts, whatever the scene once passed.
    QVariantList texts;
    for (const QString &text : value.toStringList())
        texts.append(text);
    return texts;
}

QVariant myQQuickView::getselectGun(QVariant index)
{
    return current().value(QStringLiteral("selectGun/") + index.toString(), QString());
}

// This model has no fire modes, so the scene hides the manager's entry; a
// developer (and the screenshot tool) shows it with QX4_SHOW_FIRE_MODES=1.
bool myQQuickView::fireModeEntryShown()
{
    return qEnvironmentVariableIntValue("QX4_SHOW_FIRE_MODES") == 1;
}

void myQQuickView::setSelectGun(QVariant index, QVariant xyData)
{
    current().setValue(QStringLiteral("selectGun/") + index.toString(), xyData);
}
