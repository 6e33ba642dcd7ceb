#pragma once
// The serving end the configurator's local sockets share: it accepts this
// user's connections only, at most a few at once, and reads one bounded
// frame from each as its bytes arrive. A connection of another user, one too
// many, an oversize header, or a frame that does not arrive in time is
// dropped without an answer. What a frame means is up to the owner.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace localframes {

class FrameListener : public QObject {
    Q_OBJECT
public:
    struct Limits {
        quint32 maxBodySize;
        int maxConnections;
        int timeoutMs;
    };

    // label names the channel in the warnings ("Control channel").
    FrameListener(QLocalServer *server, const QString &label, Limits limits, QObject *parent = nullptr);

signals:
    // The connection's one frame; the socket reads nothing more and belongs
    // to the receiver to answer and close.
    void frameArrived(QLocalSocket *socket, const QByteArray &body);

private:
    void acceptConnections();
    void serve(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const char *why);

    QLocalServer *server;
    QString label;
    Limits limits;
    int connections = 0;
};

}  // namespace localframes
