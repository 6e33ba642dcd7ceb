/*
 * Reads a process's memory and CPU time from the text under /proc and picks start-up marks out of
 * a log with regular expressions. All of it goes through one reader that turns a file it cannot
 * open into empty text, so a process that is gone yields zeros and a missing log yields no marks.
 */
#include "ProcessProbe.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double kilobytesField(const QByteArray &status, const QByteArray &field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QString::fromLatin1(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status)).captured(1).toDouble();
}

}  // namespace

MemoryUse memoryOf(qint64 pid)
{
    const QByteArray status = readAll(QStringLiteral("/proc/%1/status").arg(pid));
    return {kilobytesField(status, "VmHWM") / 1024, kilobytesField(status, "VmRSS") / 1024};
}

double cpuMsOf(qint64 pid)
{
    // The command name in parentheses may hold spaces: count from its end.
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    // The text now begins at the state, the third field of the file, so indexes 11 and 12 are its
    // fields 14 and 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();  // utime, stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

QList<QPair<QString, qint64>> marksIn(const QString &file)
{
    static const QRegularExpression mark(QStringLiteral("^qx4\\.startup: mark (\\d+) \\d+ (.+)$"),
                                         QRegularExpression::MultilineOption);
    QList<QPair<QString, qint64>> marks;
    auto it = mark.globalMatch(QString::fromUtf8(readAll(file)));
    while (it.hasNext()) {
        const auto m = it.next();
        marks.append({m.captured(2), m.captured(1).toLongLong()});
    }
    return marks;
}
