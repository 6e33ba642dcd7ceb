#pragma once
// Device changes of the virtual mouse daemon: the monitor subscribes to the
// daemon's plug notices and turns them into deviceArrived / deviceRemoved.
// When the daemon goes away its devices went with it (deviceRemoved). While
// there is no daemon the monitor tries to subscribe every retryIntervalMs; a
// daemon found that way may bring devices (deviceArrived once subscribed).

#include "DeviceChangeMonitor.h"
#include "RemoteProtocol.h"

#include <QLocalSocket>
#include <QString>
#include <QTimer>

class RemoteDeviceChangeMonitor final : public DeviceChangeMonitor {
    Q_OBJECT
public:
    static constexpr int retryIntervalMs = 1000;

    // socketPath: the daemon's socket (RemoteProtocol::socketPath of its name).
    explicit RemoteDeviceChangeMonitor(const QString &socketPath, QObject *parent = nullptr);
    ~RemoteDeviceChangeMonitor() override;

    // Subscribes; false when the daemon cannot be reached right now (the
    // monitor keeps trying).
    bool start() override;
    // The daemon has confirmed the subscription and the connection stands.
    bool isSubscribed() const { return subscribed; }

private:
    // announceArrival: emit deviceArrived once the daemon confirms.
    bool subscribe(bool announceArrival);
    void readNotices();
    void connectionLost();

    QString path;
    QLocalSocket socket;
    QTimer retryTimer;
    RemoteProtocol::FrameReader reader;
    bool requested = false;   // the subscription was sent on this connection
    bool subscribed = false;  // ... and confirmed
    bool arrivalOnConfirm = false;
};
