#pragma once
// Serves a VirtualHidBus to other processes over a local socket that only
// this user can reach: the HID calls of RemoteHidBackend, plug notices for
// subscribers (RemoteDeviceChangeMonitor) and control commands (the daemon's
// "ctl"). Each connection has a thread of its own that calls the thread-safe
// bus, so a client waiting in a read with a time-out holds up nobody else.
//
// The server accepts connections through the event loop of its thread; the
// connections themselves need none. Handles a client leaves open are closed
// when its connection ends.

#include "RemoteProtocol.h"

#include <QLocalServer>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class VirtualHidBus;
class VirtualMouseServerSession;

class VirtualMouseServer final : public QLocalServer {
    Q_OBJECT
public:
    struct ControlResult {
        int status = 0;  // 0: done
        std::string text;
    };
    // Runs a control command (its words as the client sent them) on the
    // connection's thread.
    using ControlHandler = std::function<ControlResult(const std::vector<std::string> &words)>;

    // Reads that wait longer are cut into waits of this length, between which
    // the server looks whether the client is still there.
    static constexpr int readSliceMs = 200;

    explicit VirtualMouseServer(VirtualHidBus &bus, QObject *parent = nullptr);
    ~VirtualMouseServer() override;

    // Listens at the socket path. A socket file that nobody answers on (left
    // by a daemon that died) is replaced; a live one is left alone and the
    // start fails. error says why it failed.
    bool start(const QString &path, QString *error);
    // Ends every connection and closes the handles of its clients; the
    // socket stops listening.
    void stop();

    void setControlHandler(ControlHandler handler);

protected:
    void incomingConnection(quintptr socketDescriptor) override;

private:
    friend class VirtualMouseServerSession;

    struct OpenHandle {
        HidHandle *handle = nullptr;
        const VirtualMouseServerSession *owner = nullptr;
        bool nonblocking = false;
    };

    // The answer to one request of a connection; null for a request the
    // protocol does not allow, which ends the connection.
    std::optional<RemoteProtocol::Message> serve(const RemoteProtocol::Message &request,
                                                 VirtualMouseServerSession &session);
    // A connection ended: its handles are closed.
    void closeHandlesOf(const VirtualMouseServerSession &session);

    HidHandle *lookup(uint32_t id, bool *nonblocking = nullptr);
    int timedRead(HidHandle *handle, uint8_t *data, size_t length, int milliseconds,
                  const VirtualMouseServerSession &session);
    // Runs after every plug and unplug: tells subscribers what changed.
    void announceChanges();
    std::set<std::string> interfacePaths();
    void reapFinishedSessions();

    VirtualHidBus &bus;

    std::mutex controlMutex;
    ControlHandler control;

    std::mutex handleMutex;
    std::map<uint32_t, OpenHandle> handles;
    uint32_t nextHandle = 1;

    std::mutex sessionMutex;
    std::vector<std::unique_ptr<VirtualMouseServerSession>> sessions;

    std::mutex noticeMutex;  // one announcement at a time, in plug order
    std::set<std::string> knownPaths;
};
