#pragma once
// One end of a connection on the virtual mouse daemon's local socket, moving
// whole frames with blocking calls that never wait longer than they are told.
// Plain descriptors rather than QLocalSocket, so that any thread may use a
// connection (the device watch reads on pool threads, commands run on the GUI
// thread). One user at a time; shutdown() may come from another thread.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class RemoteSocket {
public:
    // Takes over a connected descriptor (-1: not connected).
    explicit RemoteSocket(int descriptor = -1);
    ~RemoteSocket();
    RemoteSocket(RemoteSocket &&other) noexcept;
    RemoteSocket &operator=(RemoteSocket &&other) noexcept;
    RemoteSocket(const RemoteSocket &) = delete;
    RemoteSocket &operator=(const RemoteSocket &) = delete;

    // Connects to the socket at path; not connected on failure, with the
    // reason in error.
    static RemoteSocket connectTo(const QString &path, std::string *error = nullptr);

    bool isOpen() const { return fd >= 0; }

    // Sends one frame with body; false when the peer is gone or does not take
    // it within timeoutMs.
    bool send(const QByteArray &body, int timeoutMs);
    // The next body. Waits at most timeoutMs (negative: until the frame or the
    // end of the stream arrives). Null on time-out, end of stream, or a frame
    // longer than the protocol allows.
    std::optional<QByteArray> receive(int timeoutMs);
    // The peer closed its end (nothing is consumed).
    bool peerClosed() const;
    // Ends both directions: calls blocked in send or receive return.
    void shutdown();

private:
    void close();

    int fd = -1;
};
