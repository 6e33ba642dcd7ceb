/*
 * Switches starting at login on and off by writing or deleting one desktop entry. The file itself
 * is the only state: isEnabled looks for it, setEnabled creates or removes it, and both get its
 * place from entryPath. entryText builds the content, with execArgument quoting the program's
 * path.
 */
#include "Autostart.h"

#include "Qx4AppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace autostart {

namespace {
// An argument of an Exec line: quoted, with the characters the desktop entry
// format reserves inside quotes escaped (and the backslash once more for the
// string value itself).
QString execArgument(const QString &text)
{
    QString quoted;
    for (const QChar c : text) {
        // One backslash in the path becomes four in the file.
        if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");  // \ twice: once quoted, once as a string
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    // "/opt/a$b 5%" comes out as "/opt/a\\$b 5%%" in quotes; the quotes keep the space within one
    // argument.
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
}  // namespace

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + QStringLiteral(QX4_APP_ID) + QStringLiteral(".desktop");
}

// Looks only at whether the file exists; its content is not read.
bool isEnabled() { return QFileInfo::exists(entryPath()); }

QByteArray entryText(const QString &program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=QX4 Mouse Configurator\n"
                                        "Comment=Starts the QX4 configurator in the notification area\n"
                                        "Exec=%1 --hidden\n"
                                        "Icon=" QX4_APP_ID "\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execArgument(program));
    return text.toUtf8();
}

bool setEnabled(bool enabled, const QString &program)
{
    const QString path = entryPath();
    // An entry that is already gone counts as success.
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    // Writes to a temporary file that replaces the entry only on commit, so a failed write leaves
    // the old entry whole. commit also reports errors of the write before it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entryText(program));
    return file.commit();
}

}  // namespace autostart
