#include "support/XvfbServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace support {

namespace {

constexpr int startTimeoutMs = 20000;

// Reads what Xvfb writes to the pipe: the display number and a newline, once
// it listens. Empty when it ends or stays silent.
QByteArray readDisplayNumber(int fd)
{
    QByteArray text;
    pollfd pfd{fd, POLLIN, 0};
    while (!text.endsWith('\n')) {
        if (poll(&pfd, 1, startTimeoutMs) <= 0)
            return {};
        char buffer[16];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        text.append(buffer, n);
    }
    return text.trimmed();
}

}  // namespace

bool XvfbServer::start(QString *error)
{
    stop();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Xvfb's start-up chatter (keymap warnings) is noise in a test log.
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.passDescriptor(fds[1]);
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const bool started = server.waitForStarted(startTimeoutMs);
    close(fds[1]);  // the server's copy is the only writer now
    const QByteArray n = started ? readDisplayNumber(fds[0]) : QByteArray();
    close(fds[0]);
    if (!started) {
        *error = QStringLiteral("cannot start Xvfb: %1").arg(server.errorString());
        return false;
    }
    if (n.isEmpty()) {
        server.stop();
        *error = QStringLiteral("Xvfb did not report a display");
        return false;
    }
    number = ':' + n;
    return true;
}

void XvfbServer::stop()
{
    server.stop();
    number.clear();
}

}  // namespace support
