// Fuzz target for the control channel as the configurator and qx4ctl read
// it: the bounded frame reader over a byte stream cut at any point, and the
// request and answer parsers over each body. Whatever parses builds back to a
// body that parses the same.
#include "ControlProtocol.h"
#include "LocalFrames.h"

#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void parseBody(const QByteArray &body)
{
    check(body.size() <= qsizetype(control::maxBodySize));
    if (const std::optional<control::Request> request = control::parseRequest(body)) {
        check(request->args.size() == control::argumentCount(request->command));
        const std::optional<control::Request> back = control::parseRequest(control::buildRequest(*request));
        check(back && *back == *request);
    }
    if (const std::optional<control::Answer> answer = control::parseAnswer(body)) {
        check(answer->exit >= 0 && answer->exit <= 3 && !answer->reason.contains(QLatin1Char('\n')));
        const std::optional<control::Answer> back = control::parseAnswer(control::buildAnswer(*answer));
        check(back && *back == *answer);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    parseBody(QByteArray(bytes, qsizetype(size)).left(control::maxBodySize));
    if (size == 0)
        return 0;
    // The rest as a stream in pieces of the first byte's size.
    const qsizetype step = 1 + data[0] % 64;
    localframes::FrameReader reader(control::maxBodySize);
    for (qsizetype at = 1; at < qsizetype(size) && !reader.failed();) {
        qsizetype used = 0;
        const localframes::FrameReader::State state =
            reader.feed(bytes + at, std::min<qsizetype>(step, qsizetype(size) - at), used);
        at += used;
        if (state == localframes::FrameReader::State::Frame)
            parseBody(reader.takeFrame());
        else if (state == localframes::FrameReader::State::NeedMore && used == 0)
            break;
    }
    return 0;
}
