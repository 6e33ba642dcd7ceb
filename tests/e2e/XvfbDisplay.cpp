#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <csignal>

namespace {

constexpr int firstDisplay = 90;
constexpr int lastDisplay = 99;
constexpr int startTimeoutMs = 10000;

QString socketOf(int n) { return QStringLiteral("/tmp/.X11-unix/X%1").arg(n); }

// Someone holds the display: a live process owns its lock, or its socket
// exists without a lock. (A lock left by a dead server is taken over by Xvfb.)
bool taken(int n)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
    if (lock.open(QIODevice::ReadOnly)) {
        const pid_t pid = pid_t(lock.readAll().trimmed().toLong());
        return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
    }
    return QFile::exists(socketOf(n));
}

// The display is served by the process pid: the lock names it, and the socket
// takes connections.
bool servedBy(int n, qint64 pid)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
    if (!lock.open(QIODevice::ReadOnly) || lock.readAll().trimmed().toLongLong() != pid)
        return false;
    QLocalSocket probe;
    probe.connectToServer(socketOf(n));
    return probe.waitForConnected(200);
}

}  // namespace

bool XvfbDisplay::start(QString *error)
{
    for (int n = firstDisplay; n <= lastDisplay; ++n) {
        if (taken(n))
            continue;
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(startTimeoutMs)) {
            *error = QStringLiteral("cannot start Xvfb: %1").arg(server.errorString());
            return false;
        }
        // Another test may have taken the number meanwhile: then this server
        // ends at once and the next number is tried.
        QDeadlineTimer deadline(startTimeoutMs);
        while (server.state() == QProcess::Running && !deadline.hasExpired()) {
            if (servedBy(n, server.processId())) {
                number = n;
                return true;
            }
            server.waitForFinished(50);  // also notices a server that gave up
        }
        server.stop();
    }
    *error = QStringLiteral("no free X display from :%1 to :%2").arg(firstDisplay).arg(lastDisplay);
    return false;
}
