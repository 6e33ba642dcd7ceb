// Fuzz target for what arrives on the single-instance socket: the frame reader
// fed in chunks of any size, the frame bodies decoded, and copy-data frames
// taken apart into warning texts. No input may make a frame larger than the
// limit, and a frame read back after encoding it again must be the same.
#include "CopyDataWarning.h"
#include "SingleInstance.h"

#include <cstdlib>

using namespace SingleInstanceWire;

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void takeApart(const QByteArray &body)
{
    check(body.size() <= qsizetype(maxBodySize));
    const std::optional<Message> message = decodeBody(body);
    if (!message)
        return;
    if (message->kind == Message::Kind::Text) {
        check(decodeBody(textBody(message->text)).has_value());
        return;
    }
    const CopyDataMessage copyData{message->number, quint32(message->bytes.size()), message->bytes};
    if (const std::optional<QString> text = CopyDataWarning::textOf(copyData)) {
        check(message->number == CopyDataWarning::WarningId);
        check(text->toUtf8().size() == message->bytes.size() || message->bytes.contains('\0'));
    }
    check(copyDataBody(message->number, message->bytes) == body);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks how the stream is cut into reads.
    const qsizetype step = 1 + data[0] % 64;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype total = qsizetype(size - 1);
    FrameReader reader;
    for (qsizetype offset = 0; offset < total && !reader.failed();) {
        const qsizetype piece = std::min(step, total - offset);
        qsizetype used = 0;
        const FrameReader::State state = reader.feed(bytes + offset, piece, used);
        check(used >= 0 && used <= piece);
        offset += used;
        if (state == FrameReader::State::Frame) {
            const QByteArray body = reader.takeFrame();
            takeApart(body);
            // The same body, framed again, reads back whole.
            FrameReader again;
            const QByteArray framed = encodeFrame(body);
            qsizetype againUsed = 0;
            check(again.feed(framed.constData(), framed.size(), againUsed) == FrameReader::State::Frame);
            check(againUsed == framed.size() && again.takeFrame() == body);
        } else if (state == FrameReader::State::NeedMore) {
            check(used == piece);
        }
    }
    return 0;
}
