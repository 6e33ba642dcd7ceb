#pragma once
// One client connection of the VirtualMouseServer, served on a thread of its
// own: requests are read, answered in order, and notices for a subscribed
// client are written in between from whichever thread plugged the mouse.

#include "RemoteSocket.h"

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

class VirtualMouseServer;

class VirtualMouseServerSession {
public:
    VirtualMouseServerSession(VirtualMouseServer &server, int descriptor);
    // Ends the connection and waits for its thread.
    ~VirtualMouseServerSession();
    VirtualMouseServerSession(const VirtualMouseServerSession &) = delete;
    VirtualMouseServerSession &operator=(const VirtualMouseServerSession &) = delete;

    void start();
    // Ends the connection: a thread waiting for the next request returns.
    void shutdown();
    // The thread has ended (its handles are closed).
    bool finished() const { return done; }

    void subscribe() { isSubscribed = true; }
    bool subscribed() const { return isSubscribed; }
    // Writes one notice; false when the client does not take it.
    bool sendNotice(const QByteArray &body);
    bool peerClosed() const { return socket.peerClosed(); }

    // How long a client may take to accept an answer or a notice.
    static constexpr int sendTimeoutMs = 2000;

private:
    void run();
    bool send(const QByteArray &body);

    VirtualMouseServer &server;
    RemoteSocket socket;
    std::mutex writeMutex;
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> isSubscribed{false};
};
