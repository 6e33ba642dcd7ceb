/*
 * Prepares the folders a start works with and ends by making the user's folder the working
 * directory. enter drives the rest: it reports unreadable shipped files, hands the data folder and
 * updater to installlayout, and for an install seeds the user's folder and settles the language.
 * Seeding comes before the language choice, because the list of copied files shows whether the
 * settings file is new.
 */
#include "UserFolder.h"

#include "LogCategories.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace userfolder {

namespace {
const QString languageKey = QStringLiteral("common/language");

// Files that belong to each user; the factory profile stays shipped.
bool isUserFile(const QString &relative)
{
    // This test must come first, since the factory profile also lies below "modules/setting/" and
    // would match there.
    if (relative == QLatin1String("modules/setting/pD.bin"))
        return false;
    return relative.startsWith(QLatin1String("modules/setting/")) || relative.startsWith(QLatin1String("modules/gun/"))
           || relative.startsWith(QLatin1String("modules/macro/"));
}

bool copyWritable(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so an existing target gives false and keeps its content.
    if (!QFile::copy(from, to))
        return false;
    // A copy keeps the source's mode; shipped files may be read only.
    return QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
}
}  // namespace

QStringList requiredShippedFiles()
{
    return {QStringLiteral("modules/setting/apConfig.bin"), QStringLiteral("modules/setting/name.bin"),
            QStringLiteral("modules/setting/p1.bin"),       QStringLiteral("modules/setting/pD.bin"),
            QStringLiteral("modules/gun/gunData.bin"),      QStringLiteral("modules/i18n/lang_025044.ini"),
            QStringLiteral("modules/img/trayIcon.ico")};
}

QStringList unreadableShippedFiles(const QString &dataFolder)
{
    QStringList bad;
    for (const QString &file : requiredShippedFiles()) {
        // A folder that bears the name of a required file counts as bad too.
        const QFileInfo info(dataFolder + QLatin1Char('/') + file);
        if (!info.isFile() || !info.isReadable())
            bad << info.filePath();
    }
    return bad;
}

QStringList seed(const QString &dataFolder, const QString &userFolder)
{
    // QFile::copy creates no folders, so these must exist before the loop. They are made even when
    // nothing is shipped for them.
    for (const char *folder : {"modules/setting", "modules/gun", "modules/macro"})
        QDir().mkpath(userFolder + QLatin1Char('/') + QLatin1String(folder));
    QStringList copied;
    const QString shippedModules = dataFolder + QStringLiteral("/modules");
    QDirIterator it(shippedModules, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // With dataFolder "/d" the prefix "/d/modules" has 10 characters, so
        // "/d/modules/gun/gunData.bin" becomes "modules/gun/gunData.bin".
        const QString relative = QStringLiteral("modules") + source.mid(shippedModules.size());
        const QString target = userFolder + QLatin1Char('/') + relative;
        // A file the user already has is left alone, so changes survive later starts; one the user
        // deleted is seeded again.
        if (!isUserFile(relative) || QFileInfo::exists(target))
            continue;
        if (copyWritable(source, target))
            copied << relative;
    }
    // The directory iterator promises no order; sorting makes the result repeatable.
    copied.sort();
    return copied;
}

QString languageForLocale(const QLocale &locale)
{
    // The script is not looked at: zh_TW gives "ChineseSimplified" as well.
    return locale.language() == QLocale::Chinese ? QStringLiteral("ChineseSimplified") : QStringLiteral("English");
}

QString chooseFirstLanguage(const QString &globalFile, const QLocale &locale, bool firstStart)
{
    QSettings settings(globalFile, QSettings::IniFormat);
    // A freshly seeded file may bring a language of its own, which firstStart overrides. On later
    // starts a stored language wins over the locale.
    if (firstStart || !settings.contains(languageKey))
        settings.setValue(languageKey, languageForLocale(locale));
    return settings.value(languageKey).toString();
}

bool enter(const installlayout::Folders &folders, const QLocale &locale)
{
    // Bad files are logged and the start goes on; they do not affect the result.
    for (const QString &file : unreadableShippedFiles(folders.data))
        qCWarning(lcDesktop).noquote() << QStringLiteral("Shipped file missing or unreadable: %1").arg(file);
    installlayout::setDataFolder(folders.data);
    installlayout::setUpdaterProgram(installlayout::updaterProgramFor(folders.program));
    if (folders.installed) {
        // The settings file appears among the copied files just when the user had none, which
        // marks the first start.
        const bool firstStart = seed(folders.data, folders.user).contains(QLatin1String("modules/setting/apConfig.bin"));
        chooseFirstLanguage(folders.user + QStringLiteral("/modules/setting/apConfig.bin"), locale, firstStart);
    }
    // The directory changes last, so that relative folder paths above still resolve against the
    // old one. On failure the data folder and updater set above stay set.
    if (!QDir().mkpath(folders.user) || !QDir::setCurrent(folders.user)) {
        qCWarning(lcDesktop).noquote() << QStringLiteral("Cannot use the folder %1 for the settings").arg(folders.user);
        return false;
    }
    return true;
}

}  // namespace userfolder
