#pragma once
// The wire format between the virtual mouse daemon and its clients: the
// configurator's HID backend, its device-change monitor and the control
// command. Pure encoding and decoding, no I/O.
//
// A frame is a 32-bit little-endian body length followed by the body. A body
// starts with the message kind (one byte) and a 32-bit sequence number; an
// answer carries the kind of its request with bit 7 set and the request's
// sequence number. All numbers are little-endian; a text or byte string is a
// 32-bit length followed by its bytes.
//
//   kind  request                         answer
//   01    enumerate: u16 vid, u16 pid     u16 count, count x (text path,
//                                         u16 vid, u16 pid, u16 page, u16 usage)
//   02    open: text path                 u32 handle (0: the open failed)
//   03    set non-blocking: u32 h, i32 n  i32 result
//   04    send feature: u32 h, bytes      i32 result
//   05    get feature: u32 h, bytes       i32 result, bytes (what was read;
//         (the caller's buffer, report    the buffer's length bounds it)
//         ID in byte 0)
//   06    write: u32 h, bytes             i32 result
//   07    read: u32 h, u32 length         i32 result, bytes
//   08    read with time-out: u32 h,      i32 result, bytes
//         u32 length, i32 milliseconds
//   09    close: u32 h                    i32 0
//   0A    last error: u32 h (0: of the    text
//         last open)
//   10    subscribe to plug notices       i32 0
//   20    control: u16 count, count x     i32 status (0 done), text
//         text (command and arguments)
//   40    notice, daemon to subscriber,   -
//         sequence 0: u8 change
//         (1 arrived, 2 removed)
//
// HID results keep hidapi's meaning (negative: failed, read: byte count or 0
// on time-out). Handles are the daemon's numbers, never 0.

#include "HidBackend.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace RemoteProtocol {

enum Kind : uint8_t {
    Enumerate = 0x01,
    Open = 0x02,
    SetNonblocking = 0x03,
    SendFeature = 0x04,
    GetFeature = 0x05,
    Write = 0x06,
    Read = 0x07,
    ReadTimeout = 0x08,
    Close = 0x09,
    LastError = 0x0A,
    Subscribe = 0x10,
    Control = 0x20,
    Notice = 0x40,
    AnswerBit = 0x80,
};

enum Change : uint8_t { Arrived = 1, Removed = 2 };

// Bodies larger than this are refused on both sides.
constexpr uint32_t maxBodySize = 1u << 20;
constexpr int lengthPrefixSize = 4;

// One message in either direction. Only the fields of its kind travel; the
// others keep their defaults after decoding.
struct Message {
    uint8_t kind = 0;
    uint32_t sequence = 0;
    uint32_t handle = 0;         // 03-0A requests, 02 answer
    uint16_t vendorId = 0;       // 01 request
    uint16_t productId = 0;      // 01 request
    int32_t value = 0;           // 03 request (non-blocking), 08 request (milliseconds), every i32 of an answer
    uint32_t length = 0;         // 07, 08 requests
    uint8_t change = 0;          // 40
    std::string text;            // 02 request path, 0A and 20 answers
    QByteArray data;             // 04-06 requests, 05, 07, 08 answers
    std::vector<std::string> words;            // 20 request
    std::vector<HidInterfaceInfo> interfaces;  // 01 answer

    bool isAnswer() const { return (kind & AnswerBit) != 0; }
};

// The answer to request, with nothing filled in but kind and sequence.
Message answerTo(const Message &request);

QByteArray encode(const Message &message);
// Null for an unknown kind, a truncated body or bytes left over.
std::optional<Message> decode(QByteArrayView body);

// The body with its length prefix.
QByteArray frame(const QByteArray &body);
// The body length a prefix announces (prefix must hold lengthPrefixSize bytes).
uint32_t announcedLength(const char *prefix);

// Cuts a byte stream into bodies.
class FrameReader {
public:
    void append(QByteArrayView bytes) { buffer.append(bytes); }
    // The next complete body, or null when none is complete yet or the
    // stream is broken.
    std::optional<QByteArray> next();
    // A prefix announced more than maxBodySize: the stream cannot be followed.
    bool broken() const { return isBroken; }

private:
    QByteArray buffer;
    bool isBroken = false;
};

// The absolute path of the socket a name stands for: a name with a slash is a
// path; a plain name lives in the user's runtime folder; an empty name is
// defaultName.
QString socketPath(const QString &name);
inline constexpr char defaultName[] = "qx4-virtualmouse";

}  // namespace RemoteProtocol
