#pragma once
// Keeps one configurator per user. The first instance listens on a local
// socket in a folder only its user can reach; a later start connects to it,
// passes its message and ends. A lock file decides who listens, so two starts
// at the same moment cannot both win, and a crashed first instance leaves no
// obstacle behind (the lock of a dead process is taken over).
//
// Nothing on the socket is trusted blindly: both ends check that the other
// process runs as the same user, and a frame is read against a size limit as
// its bytes come in, so a local sender can neither redirect the guard nor make
// the configurator hold or re-read a huge message.

#include "FrameListener.h"
#include "LocalFrames.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalSocket;

namespace SingleInstanceWire {

// Frames on the socket: a big-endian 32-bit body length, then the body. The
// body is one byte kind and its content: 'M' a UTF-8 message, 'C' a big-endian
// 32-bit number followed by the copy-data bytes.
constexpr quint32 maxBodySize = 16 * 1024;  // a warning text needs a few KiB

// The shared frame reader (LocalFrames.h) with this channel's limit.
class FrameReader : public localframes::FrameReader {
public:
    FrameReader() : localframes::FrameReader(SingleInstanceWire::maxBodySize) {}
};

struct Message {
    enum class Kind { Text, CopyData } kind = Kind::Text;
    QString text;         // Text
    quint32 number = 0;   // CopyData
    QByteArray bytes;     // CopyData
};

using localframes::encodeFrame;
QByteArray textBody(const QString &text);
QByteArray copyDataBody(quint32 number, const QByteArray &bytes);
// The message a frame body carries; nothing for an unknown kind or a short body.
std::optional<Message> decodeBody(const QByteArray &body);

}  // namespace SingleInstanceWire

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program; the socket and lock live in the user's runtime
    // folder (folder overrides it, for tests).
    explicit SingleInstance(const QString &key, const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance of this user answers; otherwise this one
    // starts listening (or, without a private folder, runs unguarded).
    bool isRunning();
    // Sends msg to the running instance; false when it was not taken within timeoutMs.
    bool sendMessage(const QString &msg, int timeoutMs);
    // Sends a copy-data request (a number and raw bytes) to the running instance.
    bool sendCopyData(quint32 number, const QByteArray &bytes, int timeoutMs);

    QString serverName() const { return socketPath; }

    // The per-user folder under tempDir used when there is no runtime folder:
    // tempDir/qx4-<uid>, created with mode 0700 when absent. Nothing when it
    // exists but is not a directory of this user with mode 0700 (another user
    // may have created it to catch the guard).
    static std::optional<QString> fallbackFolder(const QString &tempDir);
    // True when the process at the other end of a connected local socket runs
    // under this process's user id.
    static bool peerIsSameUser(qintptr socketDescriptor);

    // Connections that may be open at once, and how long one may take to
    // deliver its frame.
    static constexpr int maxConnections = 8;
    static constexpr int connectionTimeoutMs = 5000;

signals:
    void messageReceived(const QString &msg);
    void copyDataReceived(quint32 number, const QByteArray &bytes);

private:
    bool send(const QByteArray &body, int timeoutMs);
    bool connectToOwnUser(QLocalSocket &socket, int timeoutMs);
    void answer(QLocalSocket *socket, const QByteArray &body);
    void deliver(const QByteArray &body);

    QString socketPath;
    QString lockPath;
    bool guarded = true;  // false without a private folder
    std::unique_ptr<QLockFile> lock;
    QLocalServer server;
    localframes::FrameListener listener;
};
