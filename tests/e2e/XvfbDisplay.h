#pragma once
// A private X server for the end-to-end test: Xvfb on the first display
// number from 90 to 99 that nobody uses, ended on destruction.

#include "ChildProcess.h"

#include <QString>

class XvfbDisplay {
public:
    // Starts the server and waits until it takes connections; false with the
    // reason in error when no display could be had.
    bool start(QString *error);
    // ":N" once started.
    QString name() const { return number < 0 ? QString() : QStringLiteral(":%1").arg(number); }

private:
    ChildProcess server;
    int number = -1;
};
