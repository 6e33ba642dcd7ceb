// Start of the firmware updater.

#include "myQQuickView.h"

#include "devicelink/Hid_Thread.h"
#include "InstallLayout.h"

#include <QProcess>
#include <QThread>

void myQQuickView::openUpdateExe()
{
    // The device watch ends at its next look at the flag (within one read).
    if (hidLink && hidLink->watchRunning)
        hidLink->watchRunning = false;
    QThread::msleep(500);
    // Detached: quitting the configurator must not end the updater while it
    // writes the firmware. Whether it started is not reported.
    // By absolute path in the program: the updater lies in the install's
    // libexec folder, or in "update/" beside a build-tree configurator.
    QProcess::startDetached(installlayout::updaterProgram(), {});
}
