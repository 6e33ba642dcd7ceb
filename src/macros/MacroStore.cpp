/*
 * Stores macros as INI files in a folder relative to the working directory. filePath() is the
 * gate: it yields a path only for names isPlainName() accepts, and the functions that touch a file
 * get their path from it. create() makes the file, save() then replaces its actions and load()
 * reads them back. Settings objects live only within one call and write their changes when
 * destroyed.
 */
#include "MacroStore.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>

#include <algorithm>

namespace macrostore {

namespace {
const QString macroFolder = QStringLiteral("./modules/macro/");

// A stored action is one text; an unquoted one with commas reads as a list.
QString asText(const QVariant &value)
{
    // For example, 1,2,3 without quotes is read as three texts and joined back to "1,2,3".
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
}  // namespace

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // With separators allowed, a name such as "../x" would lead out of the macro folder.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0)
            return false;
    }
    return fitsFileName(name);
}

// Counts encoded bytes, not characters: ".bin" takes 4 and the suffix 7, leaving 255 - 11 = 244.
// In UTF-8, 122 two-byte letters just fit.
bool fitsFileName(const QString &name)
{
    // The settings library writes beside the file: "<file>.lock" and a
    // temporary "<file>.XXXXXX"; those names must fit as well.
    return QFile::encodeName(name + QStringLiteral(".bin")).size() + writeSuffixBytes <= maxFileNameBytes;
}

QString filePath(const QString &name)
{
    return isPlainName(name) ? macroFolder + name + QStringLiteral(".bin") : QString();
}

bool exists(const QString &name)
{
    const QString path = filePath(name);
    return !path.isEmpty() && QFile::exists(path);
}

bool create(const QString &name, const QVariant &index)
{
    const QString path = filePath(name);
    if (path.isEmpty())
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("config/index"), index.toUInt());
    file.setValue(QStringLiteral("config/total"), 0);
    file.setValue(QStringLiteral("config/repeat"), 1);
    file.setValue(QStringLiteral("config/did"), -1);
    return true;
}

bool save(const QString &name, const QStringList &actions, const QVariant &repeat)
{
    if (!exists(name))
        return false;
    QSettings file(filePath(name), QSettings::IniFormat);
    // Without this, saving 5 actions over 8 would leave macro/5 to macro/7 behind.
    file.remove(QStringLiteral("macro"));
    file.setValue(QStringLiteral("config/total"), int(actions.size()));
    file.setValue(QStringLiteral("config/repeat"), repeat);
    for (int i = 0; i < actions.size(); ++i)
        file.setValue(QStringLiteral("macro/%1").arg(i), actions.at(i));
    return true;
}

QStringList load(const QString &name)
{
    if (!exists(name))
        return {};
    QSettings file(filePath(name), QSettings::IniFormat);
    // The total comes from the file, so it is bounded before it sizes the list and drives the
    // loop; a negative or unreadable one becomes 0.
    const int total = std::clamp(file.value(QStringLiteral("config/total"), 0).toInt(), 0, maxActions);
    QStringList list;
    list.reserve(total + 1);
    // A missing action is read as "0", which keeps the later ones at their positions.
    for (int i = 0; i < total; ++i)
        list.append(asText(file.value(QStringLiteral("macro/%1").arg(i), 0)));
    // Added even without actions, so an empty macro gives one element and a missing file none.
    list.append(asText(file.value(QStringLiteral("config/repeat"), 0)));
    return list;
}

QVariant type(const QString &name)
{
    if (!exists(name))
        return 0;
    return QSettings(filePath(name), QSettings::IniFormat).value(QStringLiteral("config/did"), 0);
}

QVariant index(const QString &name)
{
    if (!exists(name))
        return 0;
    return QSettings(filePath(name), QSettings::IniFormat).value(QStringLiteral("config/index"), 0);
}

void setIndex(const QString &name, const QVariant &index)
{
    if (!exists(name))
        return;
    QSettings(filePath(name), QSettings::IniFormat).setValue(QStringLiteral("config/index"), index);
}

bool remove(const QString &name)
{
    return exists(name) && QFile::remove(filePath(name));
}

bool rename(const QString &oldName, const QString &newName)
{
    // An existing target is not checked here; QFile::rename refuses to overwrite it.
    if (!exists(oldName) || !isPlainName(newName))
        return false;
    if (!QFile::rename(filePath(oldName), filePath(newName)))
        return false;
    // The settings library trusts its parsed copy of a file while size and
    // modification time are unchanged; a moved file keeps its time, so a
    // macro of the new name deleted earlier could otherwise be read instead.
    QFile moved(filePath(newName));
    // Setting the time needs an open file. If opening fails, the move has still happened and
    // counts as success.
    if (moved.open(QIODevice::ReadWrite))
        moved.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(1), QFileDevice::FileModificationTime);
    return true;
}

}  // namespace macrostore
