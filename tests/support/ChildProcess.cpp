/*
 * Ties a program to the life of its test. The constructor's modifier prepares the child at each
 * start, and the destructor goes through stop(). waitForText() polls a file while keeping the
 * process state current.
 */
#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>

namespace support {

ChildProcess::ChildProcess()
{
    // Runs in the child between fork and exec, on the child's copy of this object.
    setChildProcessModifier([this] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Descriptor flags belong to each process, so clearing close-on-exec here leaves the
        // test's own descriptor closed to its other children.
        if (passed >= 0)
            ::fcntl(passed, F_SETFD, 0);
    });
}

ChildProcess::~ChildProcess() { stop(); }

void ChildProcess::stop()
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(3000)) {
        kill();
        waitForFinished(3000);
    }
}

bool ChildProcess::waitForText(const QString &file, const QByteArray &needle, int timeoutMs, QByteArray *seen)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QFile f(file);
        const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (seen)
            *seen = text;
        if (text.contains(needle))
            return true;
        if (deadline.hasExpired() || state() == QProcess::NotRunning)
            return false;
        // Also updates state(), so after the program ends the file is read once more before giving
        // up.
        waitForFinished(50);
    }
}

}  // namespace support
