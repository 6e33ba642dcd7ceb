#include "ControlServer.h"

#include "LocalFrames.h"
#include "LogCategories.h"

#include <QLocalSocket>


namespace control {

ControlServer::ControlServer(myQQuickView *view, const QString &folder, QObject *parent)
    : QObject(parent), commands(view), path(socketPath(folder).value_or(QString())),
      listener(&server, QStringLiteral("Control channel"), {maxBodySize, maxConnections, connectionTimeoutMs})
{
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&listener, &localframes::FrameListener::frameArrived, this, &ControlServer::takeRequest);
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

// The connection's one request; a body that is not a request is answered
// as a usage error.
void ControlServer::takeRequest(QLocalSocket *socket, const QByteArray &body)
{
    const std::optional<Request> request = parseRequest(body);
    if (!request) {
        answer(socket, Answer{Usage, QStringLiteral("the request was not understood"), {}});
        return;
    }
    queue.enqueue(Job{socket, *request});
    runNext();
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
