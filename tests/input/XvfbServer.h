#pragma once
// A private Xvfb for tests and benchmarks: started on the first free display
// number (Xvfb picks it and tells us through a pipe), stopped on destruction.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();

    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts the server and waits until it accepts connections. On failure
    // returns false and says why in error.
    bool start(QString *error);
    void stop();

    // ":N" once started.
    QByteArray displayName() const { return m_displayName; }

private:
    pid_t m_pid = -1;
    QByteArray m_displayName;
};
