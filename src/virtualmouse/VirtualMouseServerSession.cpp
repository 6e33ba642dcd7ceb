/*
 * Runs one connection as a loop that receives a message, has the server answer it and sends the
 * answer, until the peer leaves or breaks the protocol.
 */
#include "VirtualMouseServerSession.h"

#include "RemoteProtocol.h"
#include "VirtualMouseServer.h"

VirtualMouseServerSession::VirtualMouseServerSession(VirtualMouseServer &server, int descriptor)
    : server(server), socket(descriptor)
{
}

VirtualMouseServerSession::~VirtualMouseServerSession()
{
    // Must precede the join, since the thread may be in a receive without time limit.
    shutdown();
    if (thread.joinable())
        thread.join();
}

void VirtualMouseServerSession::start()
{
    thread = std::thread([this] { run(); });
}

void VirtualMouseServerSession::shutdown() { socket.shutdown(); }

bool VirtualMouseServerSession::send(const QByteArray &body)
{
    // Keeps a notice from another thread from landing inside an answer.
    std::lock_guard lock(writeMutex);
    return socket.send(body, sendTimeoutMs);
}

bool VirtualMouseServerSession::sendNotice(const QByteArray &body) { return send(body); }

void VirtualMouseServerSession::run()
{
    for (;;) {
        const auto body = socket.receive(-1);
        if (!body)
            break;
        const auto request = RemoteProtocol::decode(*body);
        if (!request || request->isAnswer() || request->kind == RemoteProtocol::Notice)
            break;
        const auto answer = server.serve(*request, *this);
        if (!answer || !send(RemoteProtocol::encode(*answer)))
            break;
    }
    isSubscribed = false;
    socket.shutdown();
    server.closeHandlesOf(*this);
    // Set last, because finished() promises that the handles are closed.
    done = true;
}
