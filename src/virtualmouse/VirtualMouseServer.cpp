/*
 * Turns client requests into calls on the shared HID bus and reports plug changes back. Each
 * accepted socket becomes a session whose thread passes its requests to serve() one by one.
 * Clients know an open device by number; the handle table maps it to the bus pointer, the owning
 * session and the blocking mode. handleMutex is released before the bus uses a handle, so a
 * waiting read does not hold up the table. Plug changes enter through the bus listener and leave
 * through announceChanges().
 */
#include "VirtualMouseServer.h"

#include "RemoteSocket.h"
#include "VirtualHidBus.h"
#include "VirtualMouseServerSession.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

using RemoteProtocol::Message;

namespace {

// Reads never ask for more than this; a larger length is a client's mistake.
constexpr uint32_t maxReadLength = 1u << 16;

}  // namespace

VirtualMouseServer::VirtualMouseServer(VirtualHidBus &bus, QObject *parent)
    : QLocalServer(parent), bus(bus)
{
    // Handle numbers of another run must not be mistaken for ours by a
    // client that outlived that run: start somewhere else each time.
    nextHandle = QRandomGenerator::global()->bounded(1u, 1u << 30);
    // Filled before the listener is installed: with an empty set, the first announcement would
    // count every interface already present as arrived.
    knownPaths = interfacePaths();
    bus.setPlugListener([this] { announceChanges(); });
}

VirtualMouseServer::~VirtualMouseServer()
{
    bus.setPlugListener({});
    stop();
}

bool VirtualMouseServer::start(const QString &path, QString *error)
{
    // A successful connection proves a live server. This test must precede the removal below,
    // which would take the path away from it.
    if (RemoteSocket::connectTo(path).isOpen()) {
        if (error)
            *error = QStringLiteral("another virtual mouse already listens on %1").arg(path);
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link at the path counts as no socket and is
    // refused, not removed.
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            if (error)
                *error = QStringLiteral("%1 exists and is not a socket").arg(path);
            return false;
        }
        QLocalServer::removeServer(path);  // left by a daemon that died
    }
    setSocketOptions(QLocalServer::UserAccessOption);
    if (!listen(path)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1: %2").arg(path, errorString());
        return false;
    }
    return true;
}

void VirtualMouseServer::stop()
{
    close();
    std::vector<std::unique_ptr<VirtualMouseServerSession>> ending;
    {
        std::lock_guard lock(sessionMutex);
        ending.swap(sessions);
    }
    for (auto &s : ending)
        s->shutdown();
    // Reads waiting on the bus return at once when their handle goes.
    std::map<uint32_t, OpenHandle> open;
    {
        // Session threads run closeHandlesOf() on their way out, too. Whoever takes an entry from
        // the table under the lock closes it, so no handle is closed twice. An Open still being
        // served may add an entry after this swap; its own session removes that one.
        std::lock_guard lock(handleMutex);
        open.swap(handles);
    }
    for (const auto &[id, h] : open)
        bus.close(h.handle);
    // sessionMutex is free during the join: a control command that plugs the mouse would need it
    // in announceChanges(), on the very thread being joined.
    ending.clear();  // joins the threads
}

void VirtualMouseServer::setControlHandler(ControlHandler handler)
{
    std::lock_guard lock(controlMutex);
    control = std::move(handler);
}

void VirtualMouseServer::incomingConnection(quintptr socketDescriptor)
{
    // Ended sessions stay listed until the next connection arrives or stop() runs.
    reapFinishedSessions();
    auto session = std::make_unique<VirtualMouseServerSession>(*this, int(socketDescriptor));
    VirtualMouseServerSession *started = session.get();
    {
        // Listed before it runs, so that no notice can pass it by.
        std::lock_guard lock(sessionMutex);
        sessions.push_back(std::move(session));
    }
    started->start();
}

void VirtualMouseServer::reapFinishedSessions()
{
    std::vector<std::unique_ptr<VirtualMouseServerSession>> finished;
    {
        std::lock_guard lock(sessionMutex);
        // Running sessions keep their order at the front: with B ended, A B C becomes A C B and
        // split points at B.
        auto split = std::stable_partition(sessions.begin(), sessions.end(),
                                           [](const auto &s) { return !s->finished(); });
        std::move(split, sessions.end(), std::back_inserter(finished));
        sessions.erase(split, sessions.end());
    }
    // Destroyed (joined) outside the lock: their threads have ended anyway.
}

HidHandle *VirtualMouseServer::lookup(uint32_t id, bool *nonblocking)
{
    std::lock_guard lock(handleMutex);
    const auto it = handles.find(id);
    if (it == handles.end())
        return nullptr;
    if (nonblocking)
        *nonblocking = it->second.nonblocking;
    return it->second.handle;
}

void VirtualMouseServer::closeHandlesOf(const VirtualMouseServerSession &session)
{
    std::vector<HidHandle *> owned;
    {
        std::lock_guard lock(handleMutex);
        for (auto it = handles.begin(); it != handles.end();) {
            if (it->second.owner == &session) {
                owned.push_back(it->second.handle);
                it = handles.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (HidHandle *h : owned)
        bus.close(h);
}

// A wait of 0 polls once. A negative one lasts until data, an error or the client's departure. A
// positive one is cut into slices: 450 ms becomes waits of about 200, 200 and 50. The result is 0
// when time is up and -1 when the client has gone; otherwise it is what the bus returned.
int VirtualMouseServer::timedRead(HidHandle *handle, uint8_t *data, size_t length, int milliseconds,
                                  const VirtualMouseServerSession &session)
{
    using Clock = std::chrono::steady_clock;
    if (milliseconds == 0)
        return bus.readTimeout(handle, data, length, 0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        int slice = readSliceMs;
        if (milliseconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            slice = int(std::clamp<long long>(left, 0, readSliceMs));
        }
        const int n = bus.readTimeout(handle, data, length, slice);
        if (n != 0)
            return n;
        if (milliseconds > 0 && Clock::now() >= deadline)
            return 0;
        // Nobody is left to take the answer.
        if (session.peerClosed())
            return -1;
    }
}

std::optional<Message> VirtualMouseServer::serve(const Message &request, VirtualMouseServerSession &session)
{
    Message answer = RemoteProtocol::answerTo(request);
    const auto *sent = reinterpret_cast<const uint8_t *>(request.data.constData());
    const size_t sentSize = size_t(request.data.size());

    switch (request.kind) {
    case RemoteProtocol::Enumerate:
        answer.interfaces = bus.enumerate(request.vendorId, request.productId);
        return answer;
    case RemoteProtocol::Open:
        if (HidHandle *h = bus.openPath(request.text)) {
            std::lock_guard lock(handleMutex);
            // 0 is skipped because LastError takes it to mean no handle. After 4294967295 the
            // counter wraps to 0, and the loop moves on to the first number not in use.
            while (nextHandle == 0 || handles.count(nextHandle))
                ++nextHandle;
            answer.handle = nextHandle++;
            handles[answer.handle] = {h, &session, false};
        }
        return answer;
    case RemoteProtocol::Close: {
        HidHandle *h = nullptr;
        {
            // The entry goes before the bus handle does, so a second Close of the same number
            // finds nothing and answers -1.
            std::lock_guard lock(handleMutex);
            const auto it = handles.find(request.handle);
            if (it != handles.end()) {
                h = it->second.handle;
                handles.erase(it);
            }
        }
        if (h)
            bus.close(h);
        answer.value = h ? 0 : -1;
        return answer;
    }
    case RemoteProtocol::LastError:
        if (request.handle == 0) {
            answer.text = bus.lastError(nullptr);
        } else {
            HidHandle *h = lookup(request.handle);
            answer.text = h ? bus.lastError(h) : std::string("invalid handle");
        }
        return answer;
    case RemoteProtocol::Subscribe:
        // Takes effect before the answer is sent, so a notice may reach the client ahead of it.
        session.subscribe();
        return answer;
    case RemoteProtocol::Control: {
        // The copy runs without the lock, so a long command delays neither setControlHandler() nor
        // other sessions. Commands from several sessions can therefore run at the same time.
        ControlHandler handler;
        {
            std::lock_guard lock(controlMutex);
            handler = control;
        }
        if (!handler) {
            answer.value = 1;
            answer.text = "this server takes no control commands";
            return answer;
        }
        const ControlResult result = handler(request.words);
        answer.value = result.status;
        answer.text = result.text;
        return answer;
    }
    default:
        break;
    }

    // The rest work on an open handle.
    bool nonblocking = false;
    HidHandle *h = lookup(request.handle, &nonblocking);
    switch (request.kind) {
    case RemoteProtocol::SetNonblocking:
        answer.value = h ? bus.setNonblocking(h, request.value) : -1;
        // A plain Read takes its wait from this flag, so it changes only when the bus accepted the
        // mode. The entry is searched again because it may have been closed since lookup().
        if (answer.value >= 0) {
            std::lock_guard lock(handleMutex);
            if (const auto it = handles.find(request.handle); it != handles.end())
                it->second.nonblocking = request.value != 0;
        }
        return answer;
    case RemoteProtocol::SendFeature:
        answer.value = h ? bus.sendFeatureReport(h, sent, sentSize) : -1;
        return answer;
    case RemoteProtocol::Write:
        answer.value = h ? bus.write(h, sent, sentSize) : -1;
        return answer;
    case RemoteProtocol::GetFeature: {
        // The bus gets a buffer holding the client's own bytes, and their count limits the reply:
        // 64 bytes sent and a result of 20 give 20 back.
        QByteArray buffer = request.data;
        answer.value = h ? bus.getFeatureReport(h, reinterpret_cast<uint8_t *>(buffer.data()), sentSize) : -1;
        if (answer.value > 0)
            answer.data = buffer.left(answer.value);
        return answer;
    }
    case RemoteProtocol::Read:
    case RemoteProtocol::ReadTimeout: {
        // Checked before the buffer is allocated: 65536 is served, 65537 is answered with -1 and
        // the connection stays open.
        if (request.length > maxReadLength) {
            answer.value = -1;
            return answer;
        }
        QByteArray buffer(qsizetype(request.length), '\0');
        const int wait = request.kind == RemoteProtocol::ReadTimeout ? request.value : (nonblocking ? 0 : -1);
        answer.value = h ? timedRead(h, reinterpret_cast<uint8_t *>(buffer.data()), buffer.size(), wait, session) : -1;
        if (answer.value > 0)
            answer.data = buffer.left(answer.value);
        return answer;
    }
    default:
        return std::nullopt;
    }
}

std::set<std::string> VirtualMouseServer::interfacePaths()
{
    std::set<std::string> paths;
    for (const HidInterfaceInfo &info : bus.enumerate(0, 0))
        paths.insert(info.path);
    return paths;
}

void VirtualMouseServer::announceChanges()
{
    // Held until the notices are written, so two changes cannot overtake each other. From {a, b}
    // to {b, c}, a is missing and c is new: subscribers get Removed, then Arrived. Equal sets send
    // nothing.
    std::lock_guard notices(noticeMutex);
    const std::set<std::string> now = interfacePaths();
    const bool removed = std::any_of(knownPaths.begin(), knownPaths.end(), [&](const auto &p) { return !now.count(p); });
    const bool arrived = std::any_of(now.begin(), now.end(), [&](const auto &p) { return !knownPaths.count(p); });
    knownPaths = now;

    std::vector<QByteArray> bodies;
    for (const auto &[happened, change] : {std::pair{removed, RemoteProtocol::Removed}, std::pair{arrived, RemoteProtocol::Arrived}}) {
        if (!happened)
            continue;
        Message notice;
        notice.kind = RemoteProtocol::Notice;
        notice.change = change;
        bodies.push_back(RemoteProtocol::encode(notice));
    }
    // Taken while noticeMutex is held; keep that order. Shutting a session down leaves it in the
    // list, so the loop stays valid.
    std::lock_guard lock(sessionMutex);
    for (const auto &s : sessions)
        if (s->subscribed())
            for (const QByteArray &body : bodies)
                if (!s->sendNotice(body))
                    s->shutdown();  // a subscriber that does not read is dropped
}
