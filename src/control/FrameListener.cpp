/*
 * Accepts connections from a local server, turns away those it may not serve, and reads one
 * length-prefixed frame from each of the rest. Every served socket has its own reader and timer,
 * while the connection count is shared. Once the frame is emitted, nothing here reads that socket
 * again.
 */
#include "FrameListener.h"

#include "LocalFrames.h"
#include "LogCategories.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace localframes {

FrameListener::FrameListener(QLocalServer *server, const QString &label, Limits limits, QObject *parent)
    : QObject(parent), server(server), label(label), limits(limits)
{
    connect(server, &QLocalServer::newConnection, this, &FrameListener::acceptConnections);
}

void FrameListener::drop(QLocalSocket *socket, const char *why)
{
    qCWarning(lcDesktop).noquote() << label + QStringLiteral(": ") + QLatin1String(why);
    socket->abort();
    // Deletion is deferred because drop can run inside a signal of this socket or of its child
    // timer.
    socket->deleteLater();
}

void FrameListener::acceptConnections()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        if (!peerIsSameUser(socket->socketDescriptor()))
            drop(socket, "connection of another user refused");
        else if (connections >= limits.maxConnections)
            drop(socket, "too many connections, one refused");
        else
            serve(socket);
    }
}

void FrameListener::serve(QLocalSocket *socket)
{
    ++connections;
    // Counted down on destruction, not on disconnect, so a slot stays taken until the socket
    // object is gone.
    connect(socket, &QObject::destroyed, this, [this] { --connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this, socket] { drop(socket, "connection timed out"); });
    // Partial data does not restart the timer: the whole frame must arrive within this time.
    timeout->start(limits.timeoutMs);
    // Qt keeps no more unread bytes than this, whatever the sender pushes.
    socket->setReadBufferSize(64 * 1024);

    auto reader = std::make_shared<FrameReader>(limits.maxBodySize);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, timeout] {
        char chunk[4096];
        while (socket->bytesAvailable() > 0 && !reader->failed()) {
            // Reading no more than wanted() stops at the header's or body's end: 4 bytes first,
            // then the announced length in chunks.
            const qint64 got = socket->read(chunk, std::min<qint64>(sizeof chunk, reader->wanted()));
            if (got <= 0)
                return;
            qsizetype used = 0;
            const FrameReader::State state = reader->feed(chunk, qsizetype(got), used);
            if (state == FrameReader::State::Failed) {
                drop(socket, "oversize frame, connection dropped");
                return;
            }
            if (state == FrameReader::State::Frame) {
                // From here the owner may take longer than the limit to answer.
                timeout->stop();
                disconnect(socket, &QLocalSocket::readyRead, this, nullptr);  // one frame a connection
                emit frameArrived(socket, reader->takeFrame());
                return;
            }
        }
    });
}

}  // namespace localframes
