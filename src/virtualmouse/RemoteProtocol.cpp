/*
 * Converts messages to byte bodies and back, and cuts a byte stream into such bodies. On the way
 * out, encode writes the fields of a message through Writer and frame puts the length in front; on
 * the way in, FrameReader collects bytes until a body is whole and decode parses it through
 * Reader. The switches in encode and decode mirror each other, so a field added, removed or moved
 * in one needs the same change in the other. socketPath stands apart and only works out where the
 * socket lies.
 */
#include "RemoteProtocol.h"

#include <QDir>
#include <QStandardPaths>

namespace RemoteProtocol {

namespace {

class Writer {
public:
    void u8(uint8_t v) { out.append(char(v)); }
    // Low byte first: 0x1209 is written as 09 12. The wider writers build on this, so the layout
    // does not depend on the byte order of the machine.
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void bytes(QByteArrayView b)
    {
        u32(uint32_t(b.size()));
        out.append(b);
    }
    void text(const std::string &t) { bytes(QByteArrayView(t.data(), qsizetype(t.size()))); }

    QByteArray out;
};

// Reads fields in order; any read past the end marks the whole body bad.
class Reader {
public:
    // Only a view is kept, so the bytes behind body must outlive the reader.
    explicit Reader(QByteArrayView body) : in(body) {}

    uint8_t u8()
    {
        if (!take(1))
            return 0;
        return uint8_t(in[pos++]);
    }
    uint16_t u16()
    {
        // The low byte is read in a statement of its own because C++ does not fix the order in
        // which the operands of | are evaluated; two u8() calls in one expression could swap the
        // bytes. u32 does the same with its halves.
        const uint16_t lo = u8();
        return uint16_t(lo | (uint16_t(u8()) << 8));
    }
    uint32_t u32()
    {
        const uint32_t lo = u16();
        return lo | (uint32_t(u16()) << 16);
    }
    int32_t i32() { return int32_t(u32()); }
    QByteArray bytes()
    {
        const uint32_t n = u32();
        // The length is checked against what is left before anything is copied, so a huge
        // announced length costs no allocation.
        if (!take(n))
            return {};
        QByteArray b = in.sliced(pos, qsizetype(n)).toByteArray();
        pos += qsizetype(n);
        return b;
    }
    std::string text()
    {
        const QByteArray b = bytes();
        return std::string(b.constData(), size_t(b.size()));
    }

    bool good() const { return ok; }
    // Stricter than good(): the body must also be used up to its last byte.
    bool complete() const { return ok && pos == in.size(); }

private:
    // Checks that n bytes remain but does not advance pos; the callers do. A failure sticks, so
    // later reads give zeros or empty strings and decode can test once at the end. As pos never
    // passes the end, the difference is not negative and converts cleanly to 64 bits.
    bool take(uint64_t n)
    {
        if (!ok || uint64_t(in.size() - pos) < n)
            ok = false;
        return ok;
    }

    QByteArrayView in;
    qsizetype pos = 0;
    bool ok = true;
};

bool knownRequest(uint8_t kind)
{
    switch (kind) {
    case Enumerate: case Open: case SetNonblocking: case SendFeature: case GetFeature: case Write:
    case Read: case ReadTimeout: case Close: case LastError: case Subscribe: case Control:
        return true;
    default:
        return false;
    }
}

}  // namespace

Message answerTo(const Message &request)
{
    Message a;
    a.kind = uint8_t(request.kind | AnswerBit);
    a.sequence = request.sequence;
    return a;
}

QByteArray encode(const Message &m)
{
    Writer w;
    w.u8(m.kind);
    w.u32(m.sequence);
    switch (m.kind) {
    case Enumerate:
        w.u16(m.vendorId);
        w.u16(m.productId);
        break;
    case Open:
        w.text(m.text);
        break;
    case SetNonblocking:
        w.u32(m.handle);
        w.i32(m.value);
        break;
    case SendFeature: case GetFeature: case Write:
        w.u32(m.handle);
        w.bytes(m.data);
        break;
    case Read:
        w.u32(m.handle);
        w.u32(m.length);
        break;
    case ReadTimeout:
        w.u32(m.handle);
        w.u32(m.length);
        w.i32(m.value);
        break;
    case Close: case LastError:
        w.u32(m.handle);
        break;
    case Subscribe:
        break;
    case Control:
        w.u16(uint16_t(m.words.size()));
        for (const std::string &word : m.words)
            w.text(word);
        break;
    case Notice:
        w.u8(m.change);
        break;
    case Enumerate | AnswerBit:
        w.u16(uint16_t(m.interfaces.size()));
        for (const HidInterfaceInfo &i : m.interfaces) {
            w.text(i.path);
            w.u16(i.vendorId);
            w.u16(i.productId);
            w.u16(i.usagePage);
            w.u16(i.usage);
        }
        break;
    case Open | AnswerBit:
        w.u32(m.handle);
        break;
    case GetFeature | AnswerBit: case Read | AnswerBit: case ReadTimeout | AnswerBit:
        w.i32(m.value);
        w.bytes(m.data);
        break;
    case LastError | AnswerBit:
        w.text(m.text);
        break;
    case Control | AnswerBit:
        w.i32(m.value);
        w.text(m.text);
        break;
    // Reached by the answers to SetNonblocking, SendFeature, Write, Close and Subscribe.
    default:  // the remaining answers carry one result
        w.i32(m.value);
        break;
    }
    return w.out;
}

std::optional<Message> decode(QByteArrayView body)
{
    Reader r(body);
    Message m;
    m.kind = r.u8();
    m.sequence = r.u32();
    const bool answer = (m.kind & AnswerBit) != 0;
    // Clearing bit 7 lets one list cover requests and answers: 0x81 is checked as 0x01. Notice is
    // let through only without the bit, so 0xC0 is refused, as is the kind 0 that an empty body
    // yields.
    if (m.kind != Notice && !knownRequest(uint8_t(m.kind & ~AnswerBit)))
        return std::nullopt;
    switch (m.kind) {
    case Enumerate:
        m.vendorId = r.u16();
        m.productId = r.u16();
        break;
    case Open:
        m.text = r.text();
        break;
    case SetNonblocking:
        m.handle = r.u32();
        m.value = r.i32();
        break;
    case SendFeature: case GetFeature: case Write:
        m.handle = r.u32();
        m.data = r.bytes();
        break;
    case Read:
        m.handle = r.u32();
        m.length = r.u32();
        break;
    case ReadTimeout:
        m.handle = r.u32();
        m.length = r.u32();
        m.value = r.i32();
        break;
    case Close: case LastError:
        m.handle = r.u32();
        break;
    case Subscribe:
        break;
    case Control: {
        const uint16_t count = r.u16();
        // Testing good() ends the loop at the first failed read, so a count of 65535 in a short
        // body does not add thousands of empty words.
        for (uint16_t i = 0; i < count && r.good(); ++i)
            m.words.push_back(r.text());
        break;
    }
    case Notice:
        m.change = r.u8();
        break;
    case Enumerate | AnswerBit: {
        const uint16_t count = r.u16();
        for (uint16_t n = 0; n < count && r.good(); ++n) {
            HidInterfaceInfo i;
            i.path = r.text();
            i.vendorId = r.u16();
            i.productId = r.u16();
            i.usagePage = r.u16();
            i.usage = r.u16();
            m.interfaces.push_back(std::move(i));
        }
        break;
    }
    case Open | AnswerBit:
        m.handle = r.u32();
        break;
    case GetFeature | AnswerBit: case Read | AnswerBit: case ReadTimeout | AnswerBit:
        m.value = r.i32();
        m.data = r.bytes();
        break;
    case LastError | AnswerBit:
        m.text = r.text();
        break;
    case Control | AnswerBit:
        m.value = r.i32();
        m.text = r.text();
        break;
    default:
        if (answer)
            m.value = r.i32();
        break;
    }
    // Fields cut short have read as zero or empty until here; this check keeps such a message from
    // reaching the caller.
    if (!r.complete())
        return std::nullopt;
    return m;
}

// A Subscribe request has a body of 5 bytes, kind and sequence, so its frame is 9 bytes long and
// starts with 05 00 00 00.
QByteArray frame(const QByteArray &body)
{
    Writer w;
    w.u32(uint32_t(body.size()));
    w.out.append(body);
    return w.out;
}

uint32_t announcedLength(const char *prefix)
{
    // Read as unsigned bytes, since a plain char may be signed and 0x80 would then widen to
    // 0xFFFFFF80.
    const auto *p = reinterpret_cast<const uint8_t *>(prefix);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::optional<QByteArray> FrameReader::next()
{
    if (isBroken || buffer.size() < lengthPrefixSize)
        return std::nullopt;
    const uint32_t n = announcedLength(buffer.constData());
    // Tested before waiting for the body, so an oversized frame is not buffered. A body of exactly
    // maxBodySize passes. Once broken, the reader returns null for good; a new stream needs a new
    // reader.
    if (n > maxBodySize) {
        isBroken = true;
        buffer.clear();
        return std::nullopt;
    }
    // The bytes of an unfinished frame stay in the buffer, prefix included, and the length is
    // worked out again on the next call.
    if (uint64_t(buffer.size()) < lengthPrefixSize + uint64_t(n))
        return std::nullopt;
    QByteArray body = buffer.mid(lengthPrefixSize, qsizetype(n));
    buffer.remove(0, lengthPrefixSize + qsizetype(n));
    return body;
}

QString socketPath(const QString &name)
{
    // A relative path is resolved against the current directory at the time of the call, so
    // programs started in different folders can get different sockets from the same name.
    if (name.contains(QLatin1Char('/')))
        return QDir::cleanPath(QDir::current().absoluteFilePath(name));
    const QString plain = name.isEmpty() ? QString::fromLatin1(defaultName) : name;
    // Qt returns an empty string when it cannot determine the location; the temporary folder then
    // takes its place.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QLatin1Char('/') + plain;
}

}  // namespace RemoteProtocol
