#include "RemoteHidBackend.h"

#include "RemoteProtocol.h"
#include "RemoteSocket.h"

#include <algorithm>
#include <mutex>
#include <set>

using RemoteProtocol::Message;

namespace {

// What a HidHandle of this backend really is.
struct RemoteHandle {
    uint32_t id = 0;          // the daemon's number
    uint64_t generation = 0;  // the connection generation it was opened in
    std::string error;        // our own failure on it (the daemon unreachable)
};

RemoteHandle *asRemote(HidHandle *handle) { return reinterpret_cast<RemoteHandle *>(handle); }

const char silentText[] = "the virtual mouse stopped answering";
const char goneText[] = "the virtual mouse went away";

}  // namespace

struct RemoteHidBackend::Impl {
    QString path;
    int replyTimeoutMs = 0;

    std::mutex mutex;
    std::vector<RemoteSocket> idle;  // connections no call is using
    // Bumped whenever a connection breaks: handles of older generations
    // belonged to a daemon that may be gone, so they are never sent again.
    uint64_t generation = 1;
    uint32_t sequence = 0;
    std::set<RemoteHandle *> handles;
    std::string openError;  // our own failure of the last open; empty when the daemon answered it

    // Sends request and returns its answer; null when there was no answer,
    // with the reason in failure. waitMs is the wait the request itself asks
    // for (negative: unbounded).
    std::optional<Message> call(Message request, int waitMs, std::string &failure)
    {
        RemoteSocket socket;
        uint64_t used = 0;
        {
            std::lock_guard lock(mutex);
            request.sequence = ++sequence;
            used = generation;
            if (!idle.empty()) {
                socket = std::move(idle.back());
                idle.pop_back();
            }
        }
        if (!socket.isOpen()) {
            socket = RemoteSocket::connectTo(path, &failure);
            if (!socket.isOpen())
                return std::nullopt;
        }
        std::optional<Message> answer;
        if (socket.send(RemoteProtocol::encode(request), replyTimeoutMs)) {
            const int timeout = waitMs < 0 ? -1 : waitMs + replyTimeoutMs;
            if (const auto body = socket.receive(timeout))
                answer = RemoteProtocol::decode(*body);
        }
        const bool matches = answer && answer->kind == (request.kind | RemoteProtocol::AnswerBit)
            && answer->sequence == request.sequence;
        std::lock_guard lock(mutex);
        if (!matches) {
            failure = silentText;
            if (generation == used) {
                ++generation;
                idle.clear();
            }
            return std::nullopt;
        }
        if (generation == used)
            idle.push_back(std::move(socket));
        return answer;
    }

    // The handle when it is live and of the current generation; otherwise
    // null, with the reason stored on it where there is one.
    RemoteHandle *usable(HidHandle *handle)
    {
        std::lock_guard lock(mutex);
        RemoteHandle *h = asRemote(handle);
        if (!handles.count(h))
            return nullptr;
        if (h->generation != generation) {
            h->error = goneText;
            return nullptr;
        }
        return h;
    }

    void setError(RemoteHandle *h, std::string text)
    {
        std::lock_guard lock(mutex);
        h->error = std::move(text);
    }

    // A request on a handle; the answer, or null after storing the failure.
    std::optional<Message> callOn(RemoteHandle *h, Message request, int waitMs)
    {
        request.handle = h->id;
        std::string failure;
        auto answer = call(std::move(request), waitMs, failure);
        setError(h, answer ? std::string() : failure);
        return answer;
    }

    // Copies the bytes of a read-like answer into data, bounded by length.
    static int deliver(const Message &answer, uint8_t *data, size_t length)
    {
        if (answer.value > 0) {
            const size_t n = std::min({length, size_t(answer.data.size()), size_t(answer.value)});
            std::copy_n(answer.data.constData(), n, data);
            return int(n);
        }
        return answer.value;
    }
};

RemoteHidBackend::RemoteHidBackend(const QString &socketPath, int replyTimeoutMs) : d(std::make_unique<Impl>())
{
    d->path = socketPath;
    d->replyTimeoutMs = replyTimeoutMs;
}

RemoteHidBackend::~RemoteHidBackend()
{
    for (RemoteHandle *h : d->handles)
        delete h;
}

QString RemoteHidBackend::socketPath() const { return d->path; }

std::vector<HidInterfaceInfo> RemoteHidBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    Message request;
    request.kind = RemoteProtocol::Enumerate;
    request.vendorId = vendorId;
    request.productId = productId;
    std::string failure;
    const auto answer = d->call(std::move(request), 0, failure);
    return answer ? answer->interfaces : std::vector<HidInterfaceInfo>{};
}

HidHandle *RemoteHidBackend::openPath(const std::string &path)
{
    Message request;
    request.kind = RemoteProtocol::Open;
    request.text = path;
    std::string failure;
    uint64_t generation = 0;
    {
        std::lock_guard lock(d->mutex);
        generation = d->generation;
    }
    const auto answer = d->call(std::move(request), 0, failure);
    std::lock_guard lock(d->mutex);
    d->openError = answer ? std::string() : failure;
    if (!answer || answer->handle == 0)
        return nullptr;
    if (generation != d->generation) {
        // Another call found the connection broken meanwhile: the handle may
        // belong to a daemon that is gone.
        d->openError = goneText;
        return nullptr;
    }
    auto *h = new RemoteHandle{answer->handle, generation, {}};
    d->handles.insert(h);
    return reinterpret_cast<HidHandle *>(h);
}

int RemoteHidBackend::setNonblocking(HidHandle *handle, int nonblock)
{
    RemoteHandle *h = d->usable(handle);
    if (!h)
        return -1;
    Message request;
    request.kind = RemoteProtocol::SetNonblocking;
    request.value = nonblock;
    const auto answer = d->callOn(h, std::move(request), 0);
    return answer ? answer->value : -1;
}

int RemoteHidBackend::sendFeatureReport(HidHandle *handle, const uint8_t *data, size_t length)
{
    RemoteHandle *h = d->usable(handle);
    if (!h)
        return -1;
    Message request;
    request.kind = RemoteProtocol::SendFeature;
    request.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
    const auto answer = d->callOn(h, std::move(request), 0);
    return answer ? answer->value : -1;
}

int RemoteHidBackend::getFeatureReport(HidHandle *handle, uint8_t *data, size_t length)
{
    RemoteHandle *h = d->usable(handle);
    if (!h)
        return -1;
    Message request;
    request.kind = RemoteProtocol::GetFeature;
    request.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
    const auto answer = d->callOn(h, std::move(request), 0);
    return answer ? Impl::deliver(*answer, data, length) : -1;
}

int RemoteHidBackend::write(HidHandle *handle, const uint8_t *data, size_t length)
{
    RemoteHandle *h = d->usable(handle);
    if (!h)
        return -1;
    Message request;
    request.kind = RemoteProtocol::Write;
    request.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
    const auto answer = d->callOn(h, std::move(request), 0);
    return answer ? answer->value : -1;
}

int RemoteHidBackend::read(HidHandle *handle, uint8_t *data, size_t length)
{
    RemoteHandle *h = d->usable(handle);
    if (!h)
        return -1;
    Message request;
    request.kind = RemoteProtocol::Read;
    request.length = uint32_t(length);
    // A blocking read waits as long as the daemon does; a broken connection
    // still ends it.
    const auto answer = d->callOn(h, std::move(request), -1);
    return answer ? Impl::deliver(*answer, data, length) : -1;
}

int RemoteHidBackend::readTimeout(HidHandle *handle, uint8_t *data, size_t length, int milliseconds)
{
    RemoteHandle *h = d->usable(handle);
    if (!h)
        return -1;
    Message request;
    request.kind = RemoteProtocol::ReadTimeout;
    request.length = uint32_t(length);
    request.value = milliseconds;
    const auto answer = d->callOn(h, std::move(request), milliseconds);
    return answer ? Impl::deliver(*answer, data, length) : -1;
}

void RemoteHidBackend::close(HidHandle *handle)
{
    RemoteHandle *h = asRemote(handle);
    bool current = false;
    {
        std::lock_guard lock(d->mutex);
        if (!d->handles.erase(h))
            return;
        current = h->generation == d->generation;
    }
    if (current) {
        Message request;
        request.kind = RemoteProtocol::Close;
        request.handle = h->id;
        std::string failure;
        // Nothing to report: hidapi's close has no result, and a daemon that
        // is gone has closed the handle itself.
        d->call(std::move(request), 0, failure);
    }
    delete h;
}

std::string RemoteHidBackend::lastError(HidHandle *handle)
{
    uint32_t id = 0;
    {
        std::lock_guard lock(d->mutex);
        if (!handle) {
            if (!d->openError.empty())
                return d->openError;
        } else {
            RemoteHandle *h = asRemote(handle);
            if (!d->handles.count(h))
                return "invalid handle";
            if (!h->error.empty())
                return h->error;
            if (h->generation != d->generation)
                return goneText;
            id = h->id;
        }
    }
    Message request;
    request.kind = RemoteProtocol::LastError;
    request.handle = id;
    std::string failure;
    const auto answer = d->call(std::move(request), 0, failure);
    return answer ? answer->text : failure;
}
