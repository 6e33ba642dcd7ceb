/*
 * Keeps one program image in memory and drives a bootloader with it. Each device operation checks
 * its preconditions, builds a request and passes it to call(), which numbers it, sends it through
 * the transport and turns the outcome into an ISP_ code. load() has to come before programming or
 * verifying, and connect() before anything is asked of the device. Page counts, range checks and
 * expected contents rest on the built-in mcu geometry, so connect() refuses a device that reports
 * a different one.
 */
#include "IspSession.h"

#include "IspMcu.h"

#include <algorithm>

namespace Isp {
namespace {

int fromTransfer(TransferResult result)
{
    switch (result) {
    case TransferResult::Ok:
        return ISP_OK;
    case TransferResult::NoDevice:
        return ISP_ERR_NO_DEVICE;
    case TransferResult::SendFailed:
    case TransferResult::ReadFailed:
        return ISP_ERR_TRANSPORT;
    }
    return ISP_ERR_TRANSPORT;
}

Request request(Opcode opcode, uint16_t arg0 = 0, uint16_t arg1 = 0)
{
    Request r;
    r.opcode = opcode;
    r.arg0 = arg0;
    r.arg1 = arg1;
    return r;
}

}  // namespace

Session::Session(HidBackend *backend) : transport(backend) {}

Session &Session::instance()
{
    static Session session;
    return session;
}

int Session::load(const uint8_t *data, uint32_t size)
{
    // Both refusals come before the assignment, so a failed load keeps the previous program.
    if (!data || size == 0)
        return ISP_ERR_NO_DATA;
    if (size > userCapacity)
        return ISP_ERR_TOO_LARGE;
    loaded.assign(data, data + size);
    return ISP_OK;
}

int Session::pageCount() const
{
    // Rounds up to whole pages: if pages were 512 bytes, 513 bytes would give (513 + 511) / 512 =
    // 2. Without a program the result is 0.
    return int((loaded.size() + mcu.pageSize - 1) / mcu.pageSize);
}

bool Session::fillInfo(McuInfo &info) const
{
    // The caller sets size beforehand; on a mismatch, or with nothing loaded, info stays
    // untouched.
    if (info.size != sizeof(McuInfo) || loaded.empty())
        return false;
    info.step = mcu.pageSize;
    info.pageCount = pageCount();
    info.userOrigin = mcu.userOrigin;
    info.pageUnit = mcu.pageSize;
    info.flashSize = uint32_t(mcu.userOrigin) + userCapacity;
    info.chipId = mcu.chipId;
    info.userPages = mcu.userPages;
    info.reserved = 0;
    return true;
}

uint32_t Session::checksum(int scope) const
{
    if (loaded.empty())
        return 0;
    if (scope == ISP_CHKSUM_PROGRAM)
        return programChecksum(loaded);
    if (scope == ISP_CHKSUM_PAGES) {
        uint16_t sum = programChecksum(loaded);
        // The page scope also counts the 0xFF fill of the last page: 3 missing bytes add 3 * 255 =
        // 765, and the total wraps at 65536.
        const size_t padding = size_t(pageCount()) * mcu.pageSize - loaded.size();
        return uint16_t(sum + padding * 0xFF);
    }
    return 0;
}

int Session::call(Request r, Response *out)
{
    // Wraps from 255 to 0, which does no harm because an answer is compared only with the request
    // just sent.
    r.sequence = ++sequence;
    Frame answer{};
    if (const int result = fromTransfer(transport.exchange(encodeRequest(r), answer)); result != ISP_OK)
        return result;
    const auto response = decodeResponse(answer);
    // A leftover answer to an earlier request would carry another sequence number or opcode and
    // must not count as this one's.
    if (!response || response->opcode != r.opcode || response->sequence != r.sequence)
        return ISP_ERR_PROTOCOL;
    // Filled even when the device reports an error, but left alone after a transport or protocol
    // failure.
    if (out)
        *out = *response;
    return response->status == Status::Ok ? ISP_OK : ISP_ERR_DEVICE;
}

int Session::connect()
{
    // Cleared first, so that a failed reconnect leaves the other operations refused.
    connected = false;
    if (const int result = fromTransfer(transport.open()); result != ISP_OK)
        return result;
    Response response;
    if (const int result = call(request(Opcode::Connect), &response); result != ISP_OK) {
        transport.close();
        return result;
    }
    const auto info = getDeviceInfo(response);
    if (!info) {
        transport.close();
        return ISP_ERR_PROTOCOL;
    }
    // Only chip and geometry are compared; a locked device still connects.
    if (info->chipId != mcu.chipId || info->pageSize != mcu.pageSize || info->userOrigin != mcu.userOrigin
        || info->userPages != mcu.userPages) {
        transport.close();
        return ISP_ERR_WRONG_MCU;
    }
    connected = true;
    return ISP_OK;
}

int Session::erase(uint16_t page, uint16_t count)
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    // The sum is taken in 32 bits: page 65535 with count 2 gives 65537 and is refused instead of
    // wrapping to 1.
    if (count == 0 || uint32_t(page) + count > mcu.userPages)
        return ISP_ERR_ARGUMENT;
    return call(request(Opcode::ErasePage, page, count));
}

int Session::blankCheck(int scope)
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    uint16_t pages = 0;
    if (scope == ISP_BLANK_PROGRAM)
        pages = uint16_t(pageCount());
    else if (scope == ISP_BLANK_ALL)
        pages = mcu.userPages;
    else
        return ISP_ERR_ARGUMENT;
    if (pages == 0)
        return ISP_ERR_NO_DATA;
    // A page that is not blank comes back as ISP_ERR_DEVICE, like other error statuses; its number
    // is not passed on.
    return call(request(Opcode::BlankCheck, 0, pages));
}

int Session::programRange(uint16_t start, uint16_t length)
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    if (loaded.empty())
        return ISP_ERR_NO_DATA;
    if (start >= loaded.size())
        return length == 0 ? ISP_OK : ISP_ERR_ARGUMENT;
    // Clips the range to the program: with 100 bytes loaded, start 96 and length 48 end at 100, so
    // 4 bytes are sent. The check above guarantees start < size, so end - start cannot underflow.
    const uint32_t end = std::min<uint32_t>(uint32_t(start) + length, uint32_t(loaded.size()));
    for (const Chunk &chunk : chunkRange(start, end - start)) {
        Request r = request(Opcode::Program, uint16_t(chunk.offset));
        r.length = uint8_t(chunk.length);
        std::copy_n(loaded.begin() + chunk.offset, chunk.length, r.data.begin());
        // Stops at the first failure; chunks already sent stay programmed.
        if (const int result = call(r); result != ISP_OK)
            return result;
    }
    return ISP_OK;
}

int Session::verify(uint16_t page, uint16_t count)
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    if (loaded.empty())
        return ISP_ERR_NO_DATA;
    if (count == 0 || uint32_t(page) + count > mcu.userPages)
        return ISP_ERR_ARGUMENT;
    for (uint32_t p = page; p < uint32_t(page) + count; ++p) {
        Response response;
        if (const int result = call(request(Opcode::VerifyPage, uint16_t(p)), &response); result != ISP_OK)
            return result;
        const auto stored = getWord(response);
        if (!stored)
            return ISP_ERR_PROTOCOL;
        // Only checksums are compared, page by page up to the first difference. Pages past the
        // program's end are expected to be erased.
        if (*stored != crc16(expectedPage(loaded, p, mcu.pageSize)))
            return ISP_ERR_MISMATCH;
    }
    return ISP_OK;
}

int Session::lock()
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    return call(request(Opcode::Lock));
}

int Session::execute(int target)
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    // Checked before narrowing to 16 bits, where 65537 would turn into 1 and pass as Bootloader.
    if (target != int(BootTarget::Bootloader) && target != int(BootTarget::UserProgram))
        return ISP_ERR_ARGUMENT;
    return call(request(Opcode::Execute, uint16_t(target)));
}

int Session::switchToUser()
{
    if (!connected)
        return ISP_ERR_NOT_CONNECTED;
    // If the switch fails, the connection stays open and the caller can try again or disconnect.
    const int result = call(request(Opcode::SwitchToUser));
    if (result == ISP_OK) {
        // The device restarts and leaves the bus; nothing more can be asked.
        connected = false;
        transport.close();
    }
    return result;
}

int Session::disconnect()
{
    if (!connected) {
        transport.close();
        return ISP_OK;  // nothing open, or the switch already ended it
    }
    const int result = call(request(Opcode::Disconnect));
    // The connection ends here whatever the device answered; the result only reports it.
    connected = false;
    transport.close();
    return result;
}

}  // namespace Isp
