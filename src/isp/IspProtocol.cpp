/*
 * Translates requests and responses to and from fixed-size frames, and frames to and from reports
 * with one extra leading byte. Encoding fills a zeroed frame and seals it with a CRC as the last
 * step; decoding checks that CRC and the length byte before it reads any field. Device details and
 * single words travel in a response's data area through their own put and get pairs. Two further
 * helpers cut a byte range into pieces and work out what a flash page should contain. Nothing here
 * keeps state between calls.
 */
#include "IspProtocol.h"

#include <algorithm>

namespace Isp {
namespace {

void putLe16(uint8_t *at, uint16_t value)
{
    // Low byte first, whatever the host's byte order: 0x4000 is stored as 00 40.
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

uint16_t getLe16(const uint8_t *at) { return uint16_t(at[0] | (at[1] << 8)); }

void seal(Frame &frame)
{
    // The CRC covers every byte before checkOffset, unused zero bytes included, so a field changed
    // after sealing makes the frame fail to decode.
    putLe16(frame.data() + checkOffset, crc16(std::span(frame.data(), checkOffset)));
}

bool sealed(const Frame &frame)
{
    return getLe16(frame.data() + checkOffset) == crc16(std::span(frame.data(), checkOffset));
}

}  // namespace

// Bitwise CRC-16 with polynomial 0x1021, highest bit first, starting from 0xFFFF and with no final
// inversion. An empty span gives 0xFFFF; the ASCII digits 123456789 give 0x29B1. Both ends must
// use the same variant.
uint16_t crc16(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= uint16_t(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

Frame encodeRequest(const Request &request)
{
    Frame frame{};
    frame[0] = uint8_t(request.opcode);
    frame[1] = request.sequence;
    putLe16(&frame[2], request.arg0);
    putLe16(&frame[4], request.arg1);
    // Longer data is cut to the capacity without an error, and the length byte holds the cut
    // value, so callers must split their data beforehand.
    const size_t length = std::min<size_t>(request.length, requestDataCapacity);
    frame[6] = uint8_t(length);
    std::copy_n(request.data.begin(), length, frame.begin() + requestDataOffset);
    seal(frame);
    return frame;
}

std::optional<Request> decodeRequest(const Frame &frame)
{
    // A matching CRC does not prove the length byte is in range, so it is checked too; it sets how
    // much the copy below moves.
    if (!sealed(frame) || frame[6] > requestDataCapacity)
        return std::nullopt;
    Request request;
    request.opcode = Opcode(frame[0]);
    request.sequence = frame[1];
    request.arg0 = getLe16(&frame[2]);
    request.arg1 = getLe16(&frame[4]);
    request.length = frame[6];
    std::copy_n(frame.begin() + requestDataOffset, request.length, request.data.begin());
    return request;
}

Frame encodeResponse(const Response &response)
{
    Frame frame{};
    frame[0] = uint8_t(response.opcode);
    frame[1] = response.sequence;
    frame[2] = uint8_t(response.status);
    const size_t length = std::min<size_t>(response.length, responseDataCapacity);
    frame[3] = uint8_t(length);
    std::copy_n(response.data.begin(), length, frame.begin() + responseDataOffset);
    seal(frame);
    return frame;
}

std::optional<Response> decodeResponse(const Frame &frame)
{
    if (!sealed(frame) || frame[3] > responseDataCapacity)
        return std::nullopt;
    Response response;
    response.opcode = Opcode(frame[0]);
    response.sequence = frame[1];
    response.status = Status(frame[2]);
    response.length = frame[3];
    std::copy_n(frame.begin() + responseDataOffset, response.length, response.data.begin());
    return response;
}

Response makeResponse(const Request &request, Status status)
{
    Response response;
    response.opcode = request.opcode;
    response.sequence = request.sequence;
    response.status = status;
    return response;
}

void putDeviceInfo(Response &response, const DeviceInfo &info)
{
    uint8_t *d = response.data.data();
    // The fields are packed without padding, so some 16-bit values start at odd offsets;
    // getDeviceInfo must read the same offsets.
    putLe16(d, info.chipId);
    d[2] = info.version;
    putLe16(d + 3, info.pageSize);
    putLe16(d + 5, info.userOrigin);
    putLe16(d + 7, info.userPages);
    d[9] = info.locked ? 1 : 0;
    response.length = uint8_t(deviceInfoSize);
}

std::optional<DeviceInfo> getDeviceInfo(const Response &response)
{
    // Only a shorter response is refused; extra bytes after the known fields are ignored.
    if (response.length < deviceInfoSize)
        return std::nullopt;
    const uint8_t *d = response.data.data();
    DeviceInfo info;
    info.chipId = getLe16(d);
    info.version = d[2];
    info.pageSize = getLe16(d + 3);
    info.userOrigin = getLe16(d + 5);
    info.userPages = getLe16(d + 7);
    info.locked = d[9] != 0;
    return info;
}

void putWord(Response &response, uint16_t value)
{
    putLe16(response.data.data(), value);
    response.length = 2;
}

std::optional<uint16_t> getWord(const Response &response)
{
    if (response.length < 2)
        return std::nullopt;
    return getLe16(response.data.data());
}

FrameReport toReport(const Frame &frame)
{
    FrameReport report{};
    // Byte 0 keeps its zero from the initialiser and the frame follows it; fromReport refuses a
    // report whose first byte differs.
    std::copy(frame.begin(), frame.end(), report.begin() + 1);
    return report;
}

std::optional<Frame> fromReport(const FrameReport &report)
{
    if (report[0] != 0)
        return std::nullopt;
    Frame frame;
    std::copy(report.begin() + 1, report.end(), frame.begin());
    return frame;
}

std::vector<Chunk> chunkRange(uint32_t start, uint32_t length, uint32_t capacity)
{
    std::vector<Chunk> chunks;
    // With no capacity each piece would be 0 bytes long and the loop below would never end.
    if (capacity == 0)
        return chunks;
    for (uint32_t done = 0; done < length;) {
        // The last piece takes what remains: start 0, length 130 and capacity 56 give (0, 56),
        // (56, 56) and (112, 18).
        const uint32_t n = std::min(capacity, length - done);
        chunks.push_back({start + done, n});
        done += n;
    }
    return chunks;
}

std::vector<uint8_t> expectedPage(std::span<const uint8_t> program, uint32_t page, uint32_t pageSize)
{
    // Starting from 0xFF, the value of erased flash, leaves the part past the program's end as an
    // erased page would read.
    std::vector<uint8_t> content(pageSize, 0xFF);
    // The product is taken in 64 bits so that a large page number cannot wrap round to an offset
    // inside the program.
    const uint64_t begin = uint64_t(page) * pageSize;
    if (begin < program.size()) {
        // For a 700-byte program and 512-byte pages, page 1 gets 188 program bytes and keeps 324
        // of 0xFF; page 2 begins past the end and stays all 0xFF.
        const size_t n = std::min<uint64_t>(pageSize, program.size() - begin);
        std::copy_n(program.begin() + ptrdiff_t(begin), n, content.begin());
    }
    return content;
}

}  // namespace Isp
