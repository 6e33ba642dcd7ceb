/*
 * Sends the words as one control request over a new connection, waits for one answer and turns it
 * into an exit code. A failed connection, send, receive or decode ends as ControlUnreachable. In a
 * matching answer, value 0 means done and another value means refused.
 */
#include "ControlCommand.h"

#include "RemoteProtocol.h"
#include "RemoteSocket.h"

#include <ostream>

namespace {

// A dump or a log is built in one go; nothing the daemon does takes long.
constexpr int answerTimeoutMs = 10000;

void printLine(std::ostream &stream, const std::string &text)
{
    stream << text;
    // Text that already ends its last line gets no second newline, and empty text prints nothing.
    if (!text.empty() && text.back() != '\n')
        stream << '\n';
    stream.flush();
}

}  // namespace

int runControlCommand(const QString &socketPath, const std::vector<std::string> &words, std::ostream &out,
                      std::ostream &err)
{
    std::string error;
    RemoteSocket socket = RemoteSocket::connectTo(socketPath, &error);
    if (!socket.isOpen()) {
        printLine(err, error);
        return ControlUnreachable;
    }
    RemoteProtocol::Message request;
    request.kind = RemoteProtocol::Control;
    request.sequence = 1;
    request.words = words;
    std::optional<RemoteProtocol::Message> answer;
    if (socket.send(RemoteProtocol::encode(request), answerTimeoutMs))
        if (const auto body = socket.receive(answerTimeoutMs))
            answer = RemoteProtocol::decode(*body);
    // A reply counts only with the answer bit set on Control and the request's own sequence, here
    // 1.
    if (!answer || answer->kind != (RemoteProtocol::Control | RemoteProtocol::AnswerBit)
        || answer->sequence != request.sequence) {
        printLine(err, "the virtual mouse at " + socketPath.toStdString() + " did not answer");
        return ControlUnreachable;
    }
    if (answer->value != 0) {
        printLine(err, answer->text);
        return ControlRefused;
    }
    printLine(out, answer->text);
    return ControlDone;
}
