#pragma once
// What /proc tells about a running program, and the start-up marks it wrote
// to its error output ("qx4.startup: mark <clock ms> <ms> <name>").

#include <QList>
#include <QPair>
#include <QString>

struct MemoryUse {
    double peakMb = 0;  // VmHWM
    double residentMb = 0;  // VmRSS
};

MemoryUse memoryOf(qint64 pid);
// User and system time spent so far, in milliseconds.
double cpuMsOf(qint64 pid);

// Name and clock time of every mark in file, in order.
QList<QPair<QString, qint64>> marksIn(const QString &file);
