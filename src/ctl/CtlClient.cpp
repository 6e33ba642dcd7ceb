/*
 * Carries one request to the configurator and brings back one answer, all with blocking waits on a
 * local socket. ask tries a running configurator first, starts one and retries when that fails,
 * then writes a single frame and hands the socket to readAnswer. Each way to fail returns a Reply
 * with no answer and the text for the user.
 */
#include "CtlClient.h"

#include "ControlProtocol.h"
#include "LocalFrames.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

namespace ctl {

namespace {
// Connected to a configurator of this user, or not at all.
bool connectToOwnUser(QLocalSocket &socket, const QString &path)
{
    socket.connectToServer(path);
    if (!socket.waitForConnected(1000))
        return false;
    // The peer is checked before a byte of the request is written, so a process of another user
    // never sees it.
    if (localframes::peerIsSameUser(socket.socketDescriptor()))
        return true;
    socket.abort();
    return false;
}

bool startAndConnect(QLocalSocket &socket, const QString &path, const QString &configurator)
{
    // The configurator outlives qx4ctl: its log must not land in qx4ctl's
    // terminal or pipe later on.
    QProcess starter;
    starter.setProgram(configurator);
    starter.setArguments({QStringLiteral("--hidden")});
    starter.setStandardInputFile(QProcess::nullDevice());
    starter.setStandardOutputFile(QProcess::nullDevice());
    starter.setStandardErrorFile(QProcess::nullDevice());
    if (configurator.isEmpty() || !starter.startDetached())
        return false;
    // The new process needs time to open its channel, so connecting is tried again until the
    // deadline. One try can itself wait a second, so the last one may end a little after it.
    const QDeadlineTimer deadline(startWaitMs);
    while (!deadline.hasExpired()) {
        if (connectToOwnUser(socket, path))
            return true;
        // Puts the socket back to unconnected, as connectToServer needs for the next try.
        socket.abort();
        QThread::msleep(100);
    }
    return false;
}

Reply readAnswer(QLocalSocket &socket)
{
    localframes::FrameReader reader(control::maxBodySize);
    const QDeadlineTimer deadline(answerWaitMs);
    char chunk[4096];
    while (!deadline.hasExpired()) {
        // Bytes already buffered are taken first, because waitForReadyRead waits for new ones.
        // Each wait is cut to a second or to what remains of the deadline.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)))) {
            // A wait that merely timed out goes round again; a closed connection can bring nothing
            // more, so the loop ends early.
            if (socket.state() != QLocalSocket::ConnectedState)
                break;
            continue;
        }
        // Reads no more than the reader asks for and no more than chunk can hold.
        const qint64 got = socket.read(chunk, std::min<qint64>(sizeof chunk, reader.wanted()));
        if (got <= 0)
            continue;
        qsizetype used = 0;
        const localframes::FrameReader::State state = reader.feed(chunk, qsizetype(got), used);
        if (state == localframes::FrameReader::State::Failed)
            return {std::nullopt, QStringLiteral("the configurator's answer is too long")};
        if (state == localframes::FrameReader::State::Frame) {
            const std::optional<control::Answer> answer = control::parseAnswer(reader.takeFrame());
            if (!answer)
                return {std::nullopt, QStringLiteral("the configurator's answer was not understood")};
            return {answer, {}};
        }
    }
    return {std::nullopt, QStringLiteral("the configurator did not answer")};
}
}  // namespace

QString configuratorBeside(const QString &programFolder)
{
    const QFileInfo program(programFolder + QStringLiteral("/qx4-configurator"));
    // An empty result tells ask that there is nothing to start.
    return program.isFile() && program.isExecutable() ? program.filePath() : QString();
}

Reply ask(const control::Request &request, const QString &configurator)
{
    const std::optional<QString> path = control::socketPath();
    if (!path)
        return {std::nullopt, QStringLiteral("this user has no private runtime folder")};
    QLocalSocket socket;
    if (!connectToOwnUser(socket, *path)) {
        socket.abort();
        if (configurator.isEmpty())
            return {std::nullopt, QStringLiteral("no configurator runs, and none was found beside qx4ctl")};
        if (!startAndConnect(socket, *path, configurator))
            return {std::nullopt, QStringLiteral("the configurator did not start")};
    }
    socket.write(localframes::encodeFrame(control::buildRequest(request)));
    if (!socket.waitForBytesWritten(5000))
        return {std::nullopt, QStringLiteral("the configurator did not take the request")};
    return readAnswer(socket);
}

}  // namespace ctl
