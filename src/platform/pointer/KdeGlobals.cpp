/*
 * Changes one entry in the user's kdeglobals. setWheelScrollLines() reads the file, lets
 * withWheelScrollLines() work out the new text without touching the disk, replaces the file and
 * then sends the change notice. The notice must come last, since its receivers read the settings
 * again. An empty text means the entry is locked, and nothing is written.
 */
#include "KdeGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

const QString group = QStringLiteral("KDE");
const QString key = QStringLiteral("WheelScrollLines");
const QString immutable = QStringLiteral("[$i]");

bool isGroupLine(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char('['));
}

// "[KDE]" or "[KDE][$i]" (a locked group).
bool isOurGroup(const QString &trimmed)
{
    return trimmed == QLatin1Char('[') + group + QLatin1Char(']')
        || trimmed == QLatin1Char('[') + group + QLatin1Char(']') + immutable;
}

// The key of an entry line without its flags and locale ("Key[$i]", "Key[de]").
QString entryKey(const QString &trimmed)
{
    // "WheelScrollLines[$i]=3" gives "WheelScrollLines". A row without "=" gives an empty name,
    // which matches no key.
    const int equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    QString name = trimmed.left(equals).trimmed();
    const int bracket = name.indexOf(QLatin1Char('['));
    return bracket < 0 ? name : name.left(bracket);
}

// KGlobalSettings' change notice, which the Plasma platform integration of
// every running Qt application answers by reading the mouse settings again
// (change type 3 = settings changed, category 0 = mouse).
void announceMouseSettingsChange()
{
    QDBusMessage notice = QDBusMessage::createSignal(QStringLiteral("/KGlobalSettings"),
                                                     QStringLiteral("org.kde.KGlobalSettings"),
                                                     QStringLiteral("notifyChange"));
    notice << 3 << 0;
    QDBusConnection::sessionBus().send(notice);
}

}  // namespace

namespace kdeglobals {

bool isPlasmaSession()
{
    // The variable is a colon-separated list, so "KDE" may be one name among several.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    for (const QString &desktop : desktops) {
        if (desktop.trimmed().compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kdeglobals");
}

QString withWheelScrollLines(const QString &text, unsigned lines)
{
    const QString entry = key + QLatin1Char('=') + QString::number(lines);
    QStringList rows = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last row after the split, as does an empty text. It is
    // dropped here because the join below adds the newline back.
    const bool endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (endsWithNewline)
        rows.removeLast();

    // lastEntry follows the last row of the group that is neither blank nor a comment, starting at
    // the header itself, so an empty group works too.
    int groupStart = -1;
    int lastEntry = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const QString trimmed = rows.at(i).trimmed();
        if (isGroupLine(trimmed)) {
            if (groupStart >= 0)
                break;  // past the end of our group
            if (isOurGroup(trimmed)) {
                if (trimmed.endsWith(immutable))
                    return {};
                groupStart = i;
                lastEntry = i;
            }
            continue;
        }
        if (groupStart < 0)
            continue;
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            lastEntry = i;
        if (entryKey(trimmed) == key) {
            // Only the part before "=" is searched, so "[$i]" inside a value does not count as a
            // lock.
            if (trimmed.left(trimmed.indexOf(QLatin1Char('='))).contains(immutable))
                return {};
            rows[i] = entry;
            return rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
    }
    if (groupStart >= 0) {
        // With the rows "[KDE]", "A=1", "" and "[X]", lastEntry is 1 and the entry goes in at 2,
        // ahead of the blank row that separates the groups.
        rows.insert(lastEntry + 1, entry);
    } else {
        // A blank row sets the new group off from what precedes it, unless one is already there.
        if (!rows.isEmpty() && !rows.last().trimmed().isEmpty())
            rows << QString();
        rows << QLatin1Char('[') + group + QLatin1Char(']') << entry;
    }
    return rows.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool setWheelScrollLines(unsigned lines)
{
    const QString path = filePath();
    QString text;
    QFile current(path);
    // A missing file counts as empty text, so the result is just the group and its entry.
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return false;
        text = QString::fromUtf8(current.readAll());
        current.close();
    }
    const QString updated = withWheelScrollLines(text, lines);
    if (updated.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failure
    // leaves the old settings intact. A failed write also makes commit() return false, which
    // covers the unchecked write().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(updated.toUtf8());
    if (!file.commit())
        return false;
    announceMouseSettingsChange();
    return true;
}

}  // namespace kdeglobals
