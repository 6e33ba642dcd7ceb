/*
 * Ties a program's life to the test that starts it, and waits for texts in the files it writes.
 */
#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

ChildProcess::ChildProcess()
{
    // Runs in the child between fork and exec; the setting survives exec, so the kernel sends
    // SIGTERM when the starting thread ends.
    setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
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
        // Serves as the pause between reads and also updates state(). A process that ends here
        // still gets one more read of its file.
        waitForFinished(50);
    }
}
