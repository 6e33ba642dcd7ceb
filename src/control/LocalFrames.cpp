#include "LocalFrames.h"

#include "LogCategories.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace localframes {

namespace {
constexpr qsizetype headerSize = 4;

bool isPrivateDirectory(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 07777) == 0700;
}
}  // namespace

QByteArray encodeFrame(const QByteArray &body)
{
    QByteArray frame(headerSize, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

qsizetype FrameReader::wanted() const
{
    if (broken || complete)
        return 0;
    if (!length)
        return headerSize - header.size();
    return qsizetype(*length) - body.size();
}

FrameReader::State FrameReader::feed(const char *data, qsizetype size, qsizetype &used)
{
    used = 0;
    while (!broken && !complete) {
        const qsizetype take = std::min(wanted(), size - used);
        if (!length) {
            header.append(data + used, take);
            used += take;
            if (header.size() < headerSize)
                break;
            const quint32 announced = qFromBigEndian<quint32>(header.constData());
            if (announced > limit) {
                broken = true;
                break;
            }
            length = announced;
            body.reserve(qsizetype(announced));
        } else {
            body.append(data + used, take);
            used += take;
        }
        complete = length && body.size() == qsizetype(*length);
        if (!complete && used == size)
            break;
    }
    if (broken)
        return State::Failed;
    return complete ? State::Frame : State::NeedMore;
}

QByteArray FrameReader::takeFrame()
{
    if (!complete)
        return {};
    QByteArray frame = std::move(body);
    body.clear();
    header.clear();
    length.reset();
    complete = false;
    return frame;
}

bool peerIsSameUser(qintptr socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == getuid();
}

std::optional<QString> fallbackFolder(const QString &tempDir)
{
    const QString folder = tempDir + QStringLiteral("/qx4-%1").arg(getuid());
    const QByteArray path = QFile::encodeName(folder);
    // mkdir either makes a folder that is ours from the start or fails because
    // the name exists; lstat then looks at the name itself, never through a link.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info {};
    if (lstat(path.constData(), &info) != 0 || !isPrivateDirectory(info)) {
        qCWarning(lcDesktop).noquote() << QStringLiteral("Local socket: %1 is not a private folder of this user").arg(folder);
        return std::nullopt;
    }
    return folder;
}

// The runtime folder is private to the user (the session sets it up with mode
// 0700, and Qt checks it); without one, a per-user folder in the temporary
// directory, which is checked because anyone may create names there.
std::optional<QString> privateFolder(const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return fallbackFolder(QDir::tempPath());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return std::nullopt;
    return runtime;
}

}  // namespace localframes
