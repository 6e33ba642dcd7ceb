/*
 * Keeps a subscription to plug notices alive over a local socket and turns incoming frames into
 * signals. Both start and the retry timer go through subscribe, which opens a fresh connection and
 * sends the request; readNotices then handles the confirmation and the notices. connectionLost
 * clears the flags and arms the timer, so a dropped connection leads back to subscribe. Retries
 * need a running event loop.
 */
#include "RemoteDeviceChangeMonitor.h"

#include <utility>

namespace {

constexpr int connectWaitMs = 1000;

}  // namespace

RemoteDeviceChangeMonitor::RemoteDeviceChangeMonitor(const QString &socketPath, QObject *parent)
    : DeviceChangeMonitor(parent), path(socketPath)
{
    retryTimer.setInterval(retryIntervalMs);
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, [this] {
        if (!subscribe(true))
            retryTimer.start();
    });
    connect(&socket, &QLocalSocket::readyRead, this, &RemoteDeviceChangeMonitor::readNotices);
    connect(&socket, &QLocalSocket::disconnected, this, &RemoteDeviceChangeMonitor::connectionLost);
}

RemoteDeviceChangeMonitor::~RemoteDeviceChangeMonitor()
{
    // No signals from a half-destroyed monitor.
    socket.disconnect(this);
    socket.abort();
}

bool RemoteDeviceChangeMonitor::start()
{
    if (requested)
        return true;
    // Passing false means the confirmation itself announces no arrival; the retry timer passes
    // true.
    if (subscribe(false))
        return true;
    retryTimer.start();
    return false;
}

bool RemoteDeviceChangeMonitor::subscribe(bool announceArrival)
{
    socket.abort();
    // A new reader drops any half-received frame or broken state of the previous connection, which
    // would misalign the new stream.
    reader = {};
    requested = subscribed = false;
    arrivalOnConfirm = announceArrival;
    socket.connectToServer(path);
    // Blocks the calling thread for up to connectWaitMs.
    if (!socket.waitForConnected(connectWaitMs)) {
        socket.abort();
        return false;
    }
    RemoteProtocol::Message request;
    request.kind = RemoteProtocol::Subscribe;
    socket.write(RemoteProtocol::frame(RemoteProtocol::encode(request)));
    socket.flush();
    requested = true;
    return true;
}

void RemoteDeviceChangeMonitor::readNotices()
{
    reader.append(socket.readAll());
    // One readyRead may bring several frames or just part of one; an incomplete frame stays in the
    // reader until more bytes come.
    while (const auto body = reader.next()) {
        const auto message = RemoteProtocol::decode(*body);
        if (!message)
            break;
        if (message->kind == (RemoteProtocol::Subscribe | RemoteProtocol::AnswerBit)) {
            subscribed = true;
            // Whatever the daemon holds now arrived while nobody listened.
            if (std::exchange(arrivalOnConfirm, false))
                emit deviceArrived();
        } else if (message->kind == RemoteProtocol::Notice && subscribed) {
            if (message->change == RemoteProtocol::Arrived)
                emit deviceArrived();
            else if (message->change == RemoteProtocol::Removed)
                emit deviceRemoved();
        }
    }
    if (reader.broken())
        socket.abort();  // disconnected() follows and starts over
}

void RemoteDeviceChangeMonitor::connectionLost()
{
    // Saved before the flags are cleared: slots run by deviceRemoved then see isSubscribed() as
    // false, while a connection lost before confirmation reports no removal.
    const bool wasSubscribed = subscribed;
    requested = subscribed = false;
    if (!retryTimer.isActive())
        retryTimer.start();
    if (wasSubscribed)
        emit deviceRemoved();
}
