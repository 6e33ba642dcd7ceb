#include "ControlServer.h"

#include "LocalFrames.h"
#include "LogCategories.h"

#include <QLocalSocket>

#include <memory>

namespace control {

ControlServer::ControlServer(myQQuickView *view, const QString &folder, QObject *parent)
    : QObject(parent), commands(view), path(socketPath(folder).value_or(QString()))
{
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &ControlServer::acceptConnection);
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &ControlServer::step);
}

ControlServer::~ControlServer()
{
    server.close();
    // Open connections go first, while the count they keep still exists.
    qDeleteAll(server.findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly));
}

bool ControlServer::listen()
{
    if (path.isEmpty())
        return false;
    // A socket that answers belongs to a configurator that runs; one that does
    // not is left over from a crash and is replaced.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) {
        qCWarning(lcDesktop).noquote() << QStringLiteral("Control channel: %1 is in use").arg(path);
        return false;
    }
    QLocalServer::removeServer(path);
    return server.listen(path);
}

void ControlServer::acceptConnection()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        if (!localframes::peerIsSameUser(socket->socketDescriptor())) {
            qCWarning(lcDesktop) << "Control channel: connection of another user refused";
            socket->abort();
            socket->deleteLater();
        } else if (connections >= maxConnections) {
            qCWarning(lcDesktop) << "Control channel: too many connections, one refused";
            socket->abort();
            socket->deleteLater();
        } else {
            serve(socket);
        }
    }
}

// Reads one request frame as its bytes arrive. An oversize header, or a
// frame that does not arrive in time, ends the connection without an answer;
// a body that is not a request is answered as a usage error.
void ControlServer::serve(QLocalSocket *socket)
{
    ++connections;
    connect(socket, &QObject::destroyed, this, [this] { --connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [socket] {
        qCWarning(lcDesktop) << "Control channel: request timed out";
        socket->abort();
        socket->deleteLater();
    });
    timeout->start(connectionTimeoutMs);
    socket->setReadBufferSize(64 * 1024);

    auto reader = std::make_shared<localframes::FrameReader>(maxBodySize);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, timeout] {
        char chunk[4096];
        while (socket->bytesAvailable() > 0 && !reader->failed()) {
            const qint64 got = socket->read(chunk, std::min<qint64>(sizeof chunk, reader->wanted()));
            if (got <= 0)
                return;
            qsizetype used = 0;
            const localframes::FrameReader::State state = reader->feed(chunk, qsizetype(got), used);
            if (state == localframes::FrameReader::State::Failed) {
                qCWarning(lcDesktop) << "Control channel: oversize frame, connection dropped";
                socket->abort();
                socket->deleteLater();
                return;
            }
            if (state == localframes::FrameReader::State::Frame) {
                timeout->stop();
                disconnect(socket, &QLocalSocket::readyRead, this, nullptr);  // one request a connection
                const std::optional<Request> request = parseRequest(reader->takeFrame());
                if (!request) {
                    answer(socket, Answer{Usage, QStringLiteral("the request was not understood"), {}});
                    return;
                }
                queue.enqueue(Job{socket, *request});
                runNext();
                return;
            }
        }
    });
}

void ControlServer::runNext()
{
    while (!running && !queue.isEmpty()) {
        Job job = queue.dequeue();
        if (!job.socket)
            continue;
        running = job;
        waited.start();
        step();
    }
}

// Runs the current request; a busy scene is asked again a little later, a
// change is answered once the mouse has taken it.
void ControlServer::step()
{
    if (!running)
        return;
    if (!pendingAnswer) {
        const ControlCommands::Outcome outcome = commands.run(running->request);
        if (!outcome.answer) {
            if (waited.elapsed() > sceneWaitMs)
                finish(Answer{Refused, QStringLiteral("the configurator stayed busy"), {}});
            else
                retry.start(50);
            return;
        }
        if (!outcome.changed) {
            finish(*outcome.answer);
            return;
        }
        pendingAnswer = outcome.answer;
        waited.restart();
    }
    if (commands.transfersPending()) {
        if (waited.elapsed() > transferWaitMs)
            finish(Answer{Refused, QStringLiteral("the mouse did not take the change in time"), {}});
        else
            retry.start(20);
        return;
    }
    finish(*pendingAnswer);
}

void ControlServer::finish(const Answer &result)
{
    if (running && running->socket)
        answer(running->socket, result);
    running.reset();
    pendingAnswer.reset();
    QTimer::singleShot(0, this, &ControlServer::runNext);
}

void ControlServer::answer(QLocalSocket *socket, const Answer &result)
{
    QByteArray body = buildAnswer(result);
    if (body.size() > qsizetype(maxBodySize))
        body = buildAnswer(Answer{Refused, QStringLiteral("the answer is too long for the control channel"), {}});
    socket->write(localframes::encodeFrame(body));
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace control
