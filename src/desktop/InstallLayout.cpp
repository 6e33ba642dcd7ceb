/*
 * Works out the folders of the program from the place it lies in, and keeps two paths that are set
 * once and read elsewhere. A "modules" folder beside the program decides between the two layouts,
 * for locate and updaterProgramFor alike. The setters should run before shippedFile or
 * updaterProgram is used, as the defaults depend on the working directory.
 */
#include "InstallLayout.h"

#include "Qx4AppInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace installlayout {

namespace {
QString shippedData = QStringLiteral(".");
QString updater = QStringLiteral("./update/update");

// A relative path is resolved against the working directory of the moment; "/usr/bin/../share"
// becomes "/usr/share".
QString clean(const QString &path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// A folder with the shipped "modules/" tree beside the program: build tree or portable copy.
bool keepsFilesBeside(const QString &programFolder)
{
    return QFileInfo(programFolder + QStringLiteral("/modules")).isDir();
}
}  // namespace

Folders locate(const QString &programFolder)
{
    const QString program = clean(programFolder);
    // All three folders are the same here, so shipped and user files share one tree.
    if (keepsFilesBeside(programFolder))
        return {program, program, program, false};
    return {clean(programFolder + QLatin1Char('/') + QStringLiteral(QX4_BIN_TO_DATA)), userConfigFolder(), program,
            true};
}

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QStringLiteral(QX4_APP_FOLDER);
}

void setDataFolder(const QString &folder) { shippedData = folder; }

QString dataFolder() { return shippedData; }

QString shippedFile(const QString &relative) { return shippedData + QLatin1Char('/') + relative; }

void setUpdaterProgram(const QString &program) { updater = program; }

QString updaterProgram() { return updater; }

QString updaterProgramFor(const QString &programFolder)
{
    const QString beside = clean(programFolder + QStringLiteral("/update/update"));
    if (keepsFilesBeside(programFolder))
        return beside;
    return clean(programFolder + QLatin1Char('/') + QStringLiteral(QX4_BIN_TO_UPDATER) + QStringLiteral("/update"));
}

QString updaterDataFolder(const QString &updaterFolder)
{
    // The presence of data.bin decides here, not the "modules" folder.
    if (QFileInfo::exists(updaterFolder + QStringLiteral("/data.bin")))
        return clean(updaterFolder);
    return clean(updaterFolder + QLatin1Char('/') + QStringLiteral(QX4_UPDATER_TO_DATA));
}

}  // namespace installlayout
