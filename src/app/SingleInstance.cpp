/*
 * Decides whether this process is the first instance or hands its message to the one already
 * there. The constructor only works out the socket and lock paths; isRunning probes the socket
 * and, if nobody answers, takes the lock and starts listening. A later start uses sendMessage or
 * sendCopyData, which build a body and pass it through send. In the first instance the listener
 * hands each arrived body to answer, which acknowledges it and lets deliver turn it into a signal.
 */
#include "SingleInstance.h"

#include "LogCategories.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace SingleInstanceWire {

namespace {
constexpr char messageKind = 'M';
constexpr char copyDataKind = 'C';
constexpr qsizetype headerSize = 4;  // the copy-data number
}  // namespace

QByteArray textBody(const QString &text) { return messageKind + text.toUtf8(); }

QByteArray copyDataBody(quint32 number, const QByteArray &bytes)
{
    // Left uninitialized because the next two lines fill all five bytes. Number 1 with bytes "ab"
    // gives 'C', 0, 0, 0, 1, 'a', 'b'.
    QByteArray body(1 + headerSize, Qt::Uninitialized);
    body[0] = copyDataKind;
    qToBigEndian<quint32>(number, body.data() + 1);
    return body + bytes;
}

std::optional<Message> decodeBody(const QByteArray &body)
{
    if (body.startsWith(messageKind))
        return Message{Message::Kind::Text, QString::fromUtf8(body.mid(1)), 0, {}};
    // A body of exactly five bytes is valid and carries empty bytes; with four or fewer the number
    // would be read past the end.
    if (body.startsWith(copyDataKind) && body.size() >= 1 + headerSize)
        return Message{Message::Kind::CopyData, {}, qFromBigEndian<quint32>(body.constData() + 1),
                       body.mid(1 + headerSize)};
    return std::nullopt;
}

}  // namespace SingleInstanceWire

using namespace SingleInstanceWire;

namespace {
constexpr int connectTimeoutMs = 500;

}  // namespace

std::optional<QString> SingleInstance::fallbackFolder(const QString &tempDir)
{
    return localframes::fallbackFolder(tempDir);
}

bool SingleInstance::peerIsSameUser(qintptr socketDescriptor)
{
    return localframes::peerIsSameUser(socketDescriptor);
}

SingleInstance::SingleInstance(const QString &key, const QString &folder, QObject *parent)
    : QObject(parent),
      listener(&server, QStringLiteral("Single instance"), {maxBodySize, maxConnections, connectionTimeoutMs})
{
    const std::optional<QString> dir = localframes::privateFolder(folder);
    // Without a private folder both paths stay empty, and isRunning and send return false at once.
    guarded = dir.has_value();
    if (guarded) {
        socketPath = *dir + QLatin1Char('/') + key + QStringLiteral(".socket");
        lockPath = *dir + QLatin1Char('/') + key + QStringLiteral(".lock");
    }
    // Takes effect only if set before listen, which isRunning calls later.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&listener, &localframes::FrameListener::frameArrived, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance()
{
    // The listener is declared after the server and so destroyed before it; sockets left to the
    // server's own destructor would outlive the listener.
    server.close();
    // Open connections go first, while the count they keep still exists.
    qDeleteAll(server.findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly));
}

bool SingleInstance::connectToOwnUser(QLocalSocket &socket, int timeoutMs)
{
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (peerIsSameUser(socket.socketDescriptor()))
        return true;
    qCWarning(lcDesktop).noquote() << QStringLiteral("Single instance: %1 belongs to another user").arg(socketPath);
    socket.abort();
    return false;
}

bool SingleInstance::isRunning()
{
    // Once listening, a repeated call must not connect to its own socket and report itself as
    // another instance.
    if (!guarded || server.isListening())
        return false;
    // Connect first: a live first instance answers at once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket probe;
        if (connectToOwnUser(probe, connectTimeoutMs)) {
            probe.disconnectFromServer();
            return true;
        }
        // Nobody of this user answers: whoever holds the lock becomes the
        // first instance. A lock left by a crashed process is stale and taken over.
        if (!lock) {
            lock = std::make_unique<QLockFile>(lockPath);
            // Zero turns off expiry by age, so a long-running first instance keeps its lock; only
            // a dead owner makes it stale.
            lock->setStaleLockTime(0);
        }
        if (lock->tryLock(0)) {
            // A socket file left by a crash would make listen fail. Remove it only with the lock
            // held, or it could belong to another start that has just begun listening.
            QLocalServer::removeServer(socketPath);
            if (server.listen(socketPath))
                return false;
            lock->unlock();
            return false;  // cannot listen: run on without the guard
        }
        // Another start holds the lock and is about to listen.
        QThread::msleep(50);
    }
    return true;
}

bool SingleInstance::send(const QByteArray &body, int timeoutMs)
{
    if (!guarded || body.size() > qsizetype(maxBodySize))
        return false;
    QLocalSocket socket;
    if (!connectToOwnUser(socket, timeoutMs))
        return false;
    socket.write(encodeFrame(body));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The receiver closes the connection once it has taken the frame.
    socket.waitForReadyRead(timeoutMs);
    // A timeout leaves nothing to read, so the comparison fails and the result is false.
    return socket.read(1) == "1";
}

bool SingleInstance::sendMessage(const QString &msg, int timeoutMs)
{
    return send(textBody(msg), timeoutMs);
}

bool SingleInstance::sendCopyData(quint32 number, const QByteArray &bytes, int timeoutMs)
{
    return send(copyDataBody(number, bytes), timeoutMs);
}

// A frame of this user: "1" tells the sender it arrived.
void SingleInstance::answer(QLocalSocket *socket, const QByteArray &body)
{
    // Replies before delivering, so the sender does not wait for the slots to run. The "1"
    // confirms receipt only: a body that deliver cannot decode is dropped after it.
    socket->write("1");
    socket->flush();
    socket->disconnectFromServer();
    deliver(body);
}

void SingleInstance::deliver(const QByteArray &body)
{
    const std::optional<Message> message = decodeBody(body);
    if (!message)
        return;
    if (message->kind == Message::Kind::Text)
        emit messageReceived(message->text);
    else
        emit copyDataReceived(message->number, message->bytes);
}
