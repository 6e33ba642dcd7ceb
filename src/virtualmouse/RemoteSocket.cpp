/*
 * Moves whole frames over a local stream socket whose descriptor is non-blocking throughout.
 * send() and receive() try the system call first and go to poll through waitFor() only when the
 * kernel reports that it would block. Each call fixes one deadline at its start, so partial
 * transfers and signals do not stretch the wait. The descriptor has a single owner, and -1 marks
 * an object without a connection, on which send() and receive() fail at once.
 */
#include "RemoteSocket.h"

#include "RemoteProtocol.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll: -1 without a deadline, never
// below 0.
int remaining(const std::optional<Clock::time_point> &deadline)
{
    if (!deadline)
        return -1;
    // The cast rounds down: 1.7 ms left gives 1, and 0.4 ms gives 0, which makes poll look once
    // without waiting.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

std::optional<Clock::time_point> deadlineAfter(int timeoutMs)
{
    // A time-out of 0 still gets a deadline, namely now, so data that is already there is accepted
    // but nothing is waited for.
    if (timeoutMs < 0)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Waits for events on fd; false on time-out or a failed poll.
bool waitFor(int fd, short events, const std::optional<Clock::time_point> &deadline)
{
    // A signal restarts the poll with the time still left, not with the full time-out.
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remaining(deadline));
        if (n > 0)
            return true;  // readiness or hang-up: the next call tells which
        if (n == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

RemoteSocket::RemoteSocket(int descriptor) : fd(descriptor)
{
    // send() and receive() rely on EAGAIN to reach their timed poll; on a blocking descriptor they
    // could hang past the deadline.
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

RemoteSocket::~RemoteSocket() { close(); }

RemoteSocket::RemoteSocket(RemoteSocket &&other) noexcept : fd(other.fd) { other.fd = -1; }

RemoteSocket &RemoteSocket::operator=(RemoteSocket &&other) noexcept
{
    // Without this check a self-move would close the connection it is meant to keep.
    if (this != &other) {
        close();
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

void RemoteSocket::close()
{
    if (fd >= 0)
        ::close(fd);
    // Makes a second close harmless: the number may by then belong to another open file.
    fd = -1;
}

RemoteSocket RemoteSocket::connectTo(const QString &path, std::string *error)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must be shorter than sun_path, because the zeroed address supplies the terminating
    // null byte after the copy.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) {
        if (error)
            *error = "socket path too long: " + name.toStdString();
        return RemoteSocket();
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Non-blocking from the start: a daemon too stuck to take connections
    // makes the connect fail (EAGAIN) instead of waiting.
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) {
        if (error)
            *error = std::string("socket: ") + std::strerror(errno);
        return RemoteSocket();
    }
    int rc;
    do
        rc = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (rc != 0 && errno == EINTR);
    // The error text is built before the descriptor is closed, since close may overwrite errno.
    if (rc != 0) {
        if (error)
            *error = "cannot reach the virtual mouse at " + name.toStdString() + ": " + std::strerror(errno);
        ::close(s);
        return RemoteSocket();
    }
    return RemoteSocket(s);
}

bool RemoteSocket::send(const QByteArray &body, int timeoutMs)
{
    if (fd < 0)
        return false;
    const QByteArray bytes = RemoteProtocol::frame(body);
    const auto deadline = deadlineAfter(timeoutMs);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an ordinary error return; otherwise SIGPIPE
        // could end the process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            // The kernel may take only part of the frame; the next round continues after the bytes
            // already taken.
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

std::optional<QByteArray> RemoteSocket::receive(int timeoutMs)
{
    if (fd < 0)
        return std::nullopt;
    // Prefix and body share this deadline, so a slow prefix leaves less time for the body.
    const auto deadline = deadlineAfter(timeoutMs);
    // Fills buffer completely; false on end of stream, error or time-out.
    auto fill = [&](char *buffer, size_t size) {
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::recv(fd, buffer + got, size - got, 0);
            if (n > 0) {
                got += size_t(n);
                continue;
            }
            // Zero bytes means the peer ended its stream, even if that happens in the middle of a
            // frame.
            if (n == 0)
                return false;
            if (errno == EINTR)
                continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLIN, deadline))
                continue;
            return false;
        }
        return true;
    };
    char prefix[RemoteProtocol::lengthPrefixSize];
    if (!fill(prefix, sizeof prefix))
        return std::nullopt;
    const uint32_t length = RemoteProtocol::announcedLength(prefix);
    // Checked before the allocation, so an oversized announcement costs no memory.
    if (length > RemoteProtocol::maxBodySize)
        return std::nullopt;
    // Left uninitialised because fill() overwrites every byte or the body is dropped. A length of
    // 0 yields an empty body, which differs from the null result of a failure.
    QByteArray body(qsizetype(length), Qt::Uninitialized);
    if (!fill(body.data(), length))
        return std::nullopt;
    return body;
}

bool RemoteSocket::peerClosed() const
{
    if (fd < 0)
        return true;
    // The zero time-out makes this a snapshot. POLLRDHUP also reports a peer that has only stopped
    // sending, so bytes may still be waiting for receive().
    pollfd p{fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void RemoteSocket::shutdown()
{
    // The descriptor stays open, so its number cannot be reused under a thread still blocked on
    // it; closing is left to the owner.
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}
