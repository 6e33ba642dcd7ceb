#pragma once
// Keeps one configurator per user. The first instance listens on a local
// socket in a folder only its user can reach; a later start connects to it,
// passes its message and ends. A lock file decides who listens, so two starts
// at the same moment cannot both win, and a crashed first instance leaves no
// obstacle behind (the lock of a dead process is taken over).

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program; the socket and lock live in the user's runtime
    // folder (folder overrides it, for tests).
    explicit SingleInstance(const QString &key, const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance answers; otherwise this one starts listening.
    bool isRunning();
    // Sends msg to the running instance; false when it was not taken within timeoutMs.
    bool sendMessage(const QString &msg, int timeoutMs);
    // Sends a copy-data request (a number and raw bytes) to the running instance.
    bool sendCopyData(quint32 number, const QByteArray &bytes, int timeoutMs);

    QString serverName() const { return socketPath; }

signals:
    void messageReceived(const QString &msg);
    void copyDataReceived(quint32 number, const QByteArray &bytes);

private:
    bool send(const QByteArray &frame, int timeoutMs);
    void acceptConnection();

    QString socketPath;
    QString lockPath;
    std::unique_ptr<QLockFile> lock;
    QLocalServer server;
};
