#pragma once
// What the configurator's local sockets share: the folder only this user can
// reach, the check that the process at the other end runs as this user, and
// length-prefixed frames read against a size limit as their bytes come in.
// The single-instance guard and the control channel both build on it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace localframes {

// Frames: a big-endian 32-bit body length, then the body.
QByteArray encodeFrame(const QByteArray &body);

// Reads frames from bytes as they arrive, without going back over what it has
// already taken. Once a header announces more than the limit it fails for
// good, and the connection is to be dropped.
class FrameReader {
public:
    enum class State { NeedMore, Frame, Failed };

    explicit FrameReader(quint32 maxBodySize) : limit(maxBodySize) {}

    // Takes at most what the current header or body still needs from data and
    // reports how many bytes it took in used. After Frame, takeFrame gives it.
    State feed(const char *data, qsizetype size, qsizetype &used);
    QByteArray takeFrame();
    // Bytes still needed to finish the header or body in progress.
    qsizetype wanted() const;
    bool failed() const { return broken; }
    quint32 maxBodySize() const { return limit; }

private:
    quint32 limit;
    QByteArray header;
    QByteArray body;
    std::optional<quint32> length;
    bool complete = false;
    bool broken = false;
};

// True when the process at the other end of a connected local socket runs
// under this process's user id.
bool peerIsSameUser(qintptr socketDescriptor);

// The per-user folder under tempDir used when there is no runtime folder:
// tempDir/qx4-<uid>, created with mode 0700 when absent. Nothing when it
// exists but is not a directory of this user with mode 0700 (another user
// may have created it to catch our sockets).
std::optional<QString> fallbackFolder(const QString &tempDir);

// Where this user's sockets live: requested when given (tests), otherwise the
// session's runtime folder, otherwise fallbackFolder of the temporary folder.
std::optional<QString> privateFolder(const QString &requested = {});

}  // namespace localframes
