#pragma once
// The bootloader's request/response protocol. Every exchange is one 64-byte
// request frame sent as a feature report and one 64-byte response frame read
// back as a feature report (report ID 0 in front of each on the wire).
//
// Request frame:  [0] opcode  [1] sequence  [2..3] arg0  [4..5] arg1
//                 [6] data length  [7] 0  [8..55] data  [56..61] 0  [62..63] check
// Response frame: [0] opcode  [1] sequence  [2] status  [3] data length
//                 [4..59] data  [60..61] 0  [62..63] check
// Multi-byte fields are little-endian; check is the CRC-16 of bytes 0 to 61.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Isp {

inline constexpr size_t frameSize = 64;
using Frame = std::array<uint8_t, frameSize>;
// A frame as it crosses the bus: report ID 0 followed by the frame.
using FrameReport = std::array<uint8_t, frameSize + 1>;
static_assert(sizeof(Frame) == 64);
static_assert(sizeof(FrameReport) == 65);

inline constexpr size_t requestDataOffset = 8;
inline constexpr size_t requestDataCapacity = 48;
inline constexpr size_t responseDataOffset = 4;
inline constexpr size_t responseDataCapacity = 56;
inline constexpr size_t checkOffset = 62;
static_assert(requestDataOffset + requestDataCapacity <= checkOffset);
static_assert(responseDataOffset + responseDataCapacity <= checkOffset);

enum class Opcode : uint8_t {
    Connect = 0x01,       // response data: DeviceInfo
    ErasePage = 0x02,     // arg0 first page, arg1 page count
    BlankCheck = 0x03,    // arg0 first page, arg1 page count; NotBlank carries the first dirty page
    Program = 0x04,       // arg0 byte offset in the user area, data the bytes to program
    VerifyPage = 0x05,    // arg0 page; response data: CRC-16 of the page as stored
    Execute = 0x06,       // arg0 boot target (BootTarget)
    Lock = 0x07,          // read-protects the user area until it is erased
    SwitchToUser = 0x08,  // restarts into the boot target chosen with Execute
    Disconnect = 0x09,
};

enum class Status : uint8_t {
    Ok = 0,
    BadFrame = 1,      // check or length wrong
    NotConnected = 2,  // request before Connect
    BadArgument = 3,   // page or range outside the user area, unknown target
    Failed = 4,        // the flash operation failed
    NotBlank = 5,
    Locked = 6,        // user area read-protected
};

enum class BootTarget : uint16_t { Bootloader = 1, UserProgram = 2 };

struct Request {
    Opcode opcode = Opcode::Connect;
    uint8_t sequence = 0;
    uint16_t arg0 = 0;
    uint16_t arg1 = 0;
    uint8_t length = 0;
    std::array<uint8_t, requestDataCapacity> data{};
};

struct Response {
    Opcode opcode = Opcode::Connect;
    uint8_t sequence = 0;
    Status status = Status::Ok;
    uint8_t length = 0;
    std::array<uint8_t, responseDataCapacity> data{};
};

// What the bootloader reports on Connect.
struct DeviceInfo {
    uint16_t chipId = 0;
    uint8_t version = 0;
    uint16_t pageSize = 0;
    uint16_t userOrigin = 0;
    uint16_t userPages = 0;
    bool locked = false;
};
inline constexpr size_t deviceInfoSize = 10;
static_assert(deviceInfoSize <= responseDataCapacity);

// CRC-16, polynomial 0x1021, initial value 0xFFFF, no reflection.
uint16_t crc16(std::span<const uint8_t> bytes);

Frame encodeRequest(const Request &request);
// Empty when the check or the data length is wrong.
std::optional<Request> decodeRequest(const Frame &frame);
Frame encodeResponse(const Response &response);
std::optional<Response> decodeResponse(const Frame &frame);

Response makeResponse(const Request &request, Status status);
void putDeviceInfo(Response &response, const DeviceInfo &info);
// Empty when the response carries fewer than deviceInfoSize bytes.
std::optional<DeviceInfo> getDeviceInfo(const Response &response);
void putWord(Response &response, uint16_t value);
// Empty when the response carries fewer than two bytes.
std::optional<uint16_t> getWord(const Response &response);

FrameReport toReport(const Frame &frame);
// The frame behind the report ID; empty unless the report ID is 0.
std::optional<Frame> fromReport(const FrameReport &report);

// One Program request's share of a range.
struct Chunk {
    uint32_t offset = 0;
    uint32_t length = 0;
};
// Splits [start, start + length) into pieces of at most capacity bytes.
std::vector<Chunk> chunkRange(uint32_t start, uint32_t length, uint32_t capacity = requestDataCapacity);

// 16-bit sum of the program bytes: the checksum an image file announces.
constexpr uint16_t programChecksum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return uint16_t(sum);
}

// The content page `page` must hold after programming `program`: its bytes,
// and 0xFF (erased flash) past its end.
std::vector<uint8_t> expectedPage(std::span<const uint8_t> program, uint32_t page, uint32_t pageSize);

}  // namespace Isp
