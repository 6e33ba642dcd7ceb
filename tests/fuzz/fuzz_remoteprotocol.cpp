// Fuzz target for the virtual mouse's wire format as it reads socket input:
// the frame reader over a byte stream cut at any point, and the decoder over
// each body. A decoded message encodes back to a body that decodes the same.
#include "RemoteProtocol.h"

#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void decodeBody(const QByteArray &body)
{
    check(body.size() <= qsizetype(RemoteProtocol::maxBodySize));
    const std::optional<RemoteProtocol::Message> message = RemoteProtocol::decode(body);
    if (!message)
        return;
    const QByteArray again = RemoteProtocol::encode(*message);
    const std::optional<RemoteProtocol::Message> back = RemoteProtocol::decode(again);
    check(back.has_value());
    check(RemoteProtocol::encode(*back) == again);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The body alone, and the bytes as a stream in pieces of the first byte's size.
    decodeBody(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).left(RemoteProtocol::maxBodySize));
    if (size == 0)
        return 0;
    const size_t step = 1 + data[0] % 32;
    RemoteProtocol::FrameReader reader;
    for (size_t at = 1; at < size && !reader.broken(); at += step) {
        reader.append(QByteArrayView(reinterpret_cast<const char *>(data + at), qsizetype(std::min(step, size - at))));
        while (const std::optional<QByteArray> body = reader.next())
            decodeBody(*body);
    }
    return 0;
}
