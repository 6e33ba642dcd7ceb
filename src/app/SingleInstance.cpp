#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>

namespace {
// Frame: one byte kind, then the body. 'M': UTF-8 message. 'C': big-endian
// 32-bit number followed by the bytes.
constexpr char messageKind = 'M';
constexpr char copyDataKind = 'C';
constexpr int connectTimeoutMs = 500;

QString privateFolder(const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    // The runtime folder is private to the user (mode 0700); without one,
    // fall back to a per-user folder in the temporary directory.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath() + QStringLiteral("/qx4-%1").arg(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return runtime;
}
}  // namespace

SingleInstance::SingleInstance(const QString &key, const QString &folder, QObject *parent) : QObject(parent)
{
    const QString dir = privateFolder(folder);
    socketPath = dir + QLatin1Char('/') + key + QStringLiteral(".socket");
    lockPath = dir + QLatin1Char('/') + key + QStringLiteral(".lock");
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance()
{
    server.close();
}

bool SingleInstance::isRunning()
{
    if (server.isListening())
        return false;
    // Connect first: a live first instance answers at once.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        if (probe.waitForConnected(connectTimeoutMs)) {
            probe.disconnectFromServer();
            return true;
        }
        // Nobody answers: whoever holds the lock becomes the first instance.
        // A lock left by a crashed process is stale and taken over.
        if (!lock) {
            lock = std::make_unique<QLockFile>(lockPath);
            lock->setStaleLockTime(0);
        }
        if (lock->tryLock(0)) {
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

bool SingleInstance::send(const QByteArray &frame, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray sized;
    QDataStream out(&sized, QIODevice::WriteOnly);
    out << frame;
    socket.write(sized);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The receiver closes the connection once it has taken the frame.
    socket.waitForReadyRead(timeoutMs);
    return socket.read(1) == "1";
}

bool SingleInstance::sendMessage(const QString &msg, int timeoutMs)
{
    return send(messageKind + msg.toUtf8(), timeoutMs);
}

bool SingleInstance::sendCopyData(quint32 number, const QByteArray &bytes, int timeoutMs)
{
    QByteArray frame(1, copyDataKind);
    QDataStream out(&frame, QIODevice::Append);
    out << number;
    frame.append(bytes);
    return send(frame, timeoutMs);
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QByteArray frame;
            in >> frame;
            if (!in.commitTransaction())
                return;  // wait for the rest
            socket->write("1");
            socket->flush();
            socket->disconnectFromServer();
            if (frame.startsWith(messageKind)) {
                emit messageReceived(QString::fromUtf8(frame.mid(1)));
            } else if (frame.startsWith(copyDataKind) && frame.size() >= 5) {
                QDataStream body(frame.mid(1, 4));
                quint32 number = 0;
                body >> number;
                emit copyDataReceived(number, frame.mid(5));
            }
        });
    }
}
