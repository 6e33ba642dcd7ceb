#pragma once
// The configurator's control channel: a local socket in this user's private
// folder on which qx4ctl asks for one thing per connection. Only processes of
// this user are served; a request must arrive as one frame of at most
// control::maxBodySize bytes within connectionTimeoutMs, and a frame that
// announces more, or a body that is not a request, ends the connection.
// Requests run one after the other; a change is answered once the mouse has
// it.

#include "ControlCommands.h"
#include "FrameListener.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTimer>

class QLocalSocket;
class myQQuickView;

namespace control {

class ControlServer : public QObject {
    Q_OBJECT
public:
    // folder overrides the user's private folder (tests).
    explicit ControlServer(myQQuickView *view, const QString &folder = {}, QObject *parent = nullptr);
    ~ControlServer() override;

    // Starts listening; false without a private folder or when the socket
    // cannot be made (another configurator of this user holds it).
    bool listen();
    QString serverName() const { return path; }

    static constexpr int maxConnections = 8;
    static constexpr int connectionTimeoutMs = 5000;
    // How long a request waits for a busy or starting scene, and an answer
    // for the mouse to take what was sent.
    static constexpr int sceneWaitMs = 15000;
    static constexpr int transferWaitMs = 20000;

private:
    struct Job {
        QPointer<QLocalSocket> socket;
        Request request;
    };

    void takeRequest(QLocalSocket *socket, const QByteArray &body);
    void runNext();
    void step();
    void finish(const Answer &answer);
    static void answer(QLocalSocket *socket, const Answer &answer);

    ControlCommands commands;
    QString path;
    QLocalServer server;
    localframes::FrameListener listener;
    QQueue<Job> queue;
    std::optional<Job> running;
    std::optional<Answer> pendingAnswer;  // waits for the transfers
    QElapsedTimer waited;
    QTimer retry;
};

}  // namespace control
