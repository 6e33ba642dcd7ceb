// Start of the firmware updater.

#include "myQQuickView.h"

#include "Hid_Thread.h"

#include <QProcess>
#include <QString>
#include <QThread>

namespace {
const QString updaterProgram = QStringLiteral("./update/update");
}

void myQQuickView::openUpdateExe()
{
    // The device watch ends at its next look at the flag (within one read).
    if (hidLink && hidLink->watchRunning)
        hidLink->watchRunning = false;
    QThread::msleep(500);
    // Detached: quitting the configurator must not end the updater while it
    // writes the firmware. Whether it started is not reported.
    QProcess::startDetached(updaterProgram, {});
}
