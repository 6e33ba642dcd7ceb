/*
 * Finds the caller's child processes through /proc by the file they execute, and ends them.
 * adopt() has to come before the programs' own parent exits, since orphans go to the subreaper in
 * place at that moment; running() can then match them by parent ID. stop() takes one list from
 * running() and uses it for both signals and for the reaping.
 */
#include "AdoptedProcesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int politeWaitMs = 3000;

// The parent's process ID from /proc/PID/stat ("PID (NAME) STATE PPID ..."),
// read after the name, which may hold spaces and parentheses.
pid_t parentOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    // close + 2 skips the parenthesis and the space behind it: "42 (a) b) S 7 ..." leaves "S 7
    // ...", so field 1 is the parent, 7.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toLong()) : -1;
}

// Reaps pid once it has ended; true when it has (or is not ours any more).
bool reaped(pid_t pid)
{
    const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
    return result == pid || result < 0;
}

bool waitUntilReaped(const QList<pid_t> &pids, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // reaped() stands before && so that each round tries every pid. One reaped in an earlier
        // round makes waitpid fail, which counts as ended.
        bool all = true;
        for (pid_t pid : pids)
            all = reaped(pid) && all;
        if (all)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

}  // namespace

bool AdoptedProcesses::adopt() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

QList<pid_t> AdoptedProcesses::running(const QString &program)
{
    // The kernel's exe link holds the resolved path, so symbolic links in program must be resolved
    // before comparing.
    const QString wanted = QFileInfo(program).canonicalFilePath();
    const pid_t self = ::getpid();
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLong(&number));
        if (!number || parentOf(pid) != self)
            continue;
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == wanted)
            found.append(pid);
    }
    return found;
}

void AdoptedProcesses::stop(const QString &program)
{
    const QList<pid_t> pids = running(program);
    for (pid_t pid : pids)
        ::kill(pid, SIGTERM);
    if (waitUntilReaped(pids, politeWaitMs))
        return;
    for (pid_t pid : pids)
        ::kill(pid, SIGKILL);
    waitUntilReaped(pids, politeWaitMs);
}
