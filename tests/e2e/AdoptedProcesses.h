#pragma once
// Programs that a child of the test starts detached (the configurator starts
// the updater that way) would otherwise outlive the test. The test becomes
// their "subreaper": when their parent lets go of them they become children
// of the test, which can then end them, found by the file they run.

#include <QList>
#include <QString>

#include <sys/types.h>

class AdoptedProcesses {
public:
    // Makes the calling process the subreaper of its descendants; false when
    // the system refuses.
    static bool adopt();

    // The children of the test that run program (an absolute path).
    static QList<pid_t> running(const QString &program);

    // SIGTERM to each of them, a short wait, then SIGKILL; reaps them.
    static void stop(const QString &program);
};
