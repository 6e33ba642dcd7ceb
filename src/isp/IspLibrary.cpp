// The C entry points: thin forwards to the process-wide session.
#include "IspLibrary.h"

#include "IspSession.h"

using Isp::Session;

extern "C" {

// Nothing is written through the result pointers unless the load succeeds, so after an error the
// caller's variables keep their old values.
int LoadProgdata(const unsigned char *data, uint32_t size, uint32_t *loadedSize, uint16_t *origin,
                 uint32_t *checksum16, uint16_t *pageCount, uint32_t *flashEnd, uint16_t *pageSize)
{
    Session &s = Session::instance();
    const int result = s.load(data, size);
    if (result != ISP_OK)
        return result;
    McuInfo info{};
    // The record's size field is the caller's to set, so it is filled in before the session sees
    // the record.
    info.size = sizeof(McuInfo);
    s.fillInfo(info);
    if (loadedSize)
        *loadedSize = uint32_t(s.program().size());
    if (origin)
        *origin = uint16_t(info.userOrigin);
    if (checksum16)
        *checksum16 = s.checksum(ISP_CHKSUM_PROGRAM);
    if (pageCount)
        *pageCount = uint16_t(info.pageCount);
    // This result is 32 bits wide because a program that fills the user area ends at 0x4000 +
    // 0xC000 = 0x10000, one more than 16 bits can hold.
    if (flashEnd)
        *flashEnd = info.userOrigin + uint32_t(s.program().size());
    if (pageSize)
        *pageSize = uint16_t(info.pageUnit);
    return ISP_OK;
}

// The null test comes first and short-circuits, so a null info gives 0 without reaching the
// session.
int GetMCUInfo(McuInfo *info) { return info && Session::instance().fillInfo(*info) ? 1 : 0; }

uint32_t GetChksum(int scope) { return Session::instance().checksum(scope); }

int ConnectToBootloader(void) { return Session::instance().connect(); }

int EraseByPage(uint16_t page, uint16_t count, uint8_t flags)
{
    // Non-zero flags are refused before the session is called, so nothing is erased.
    if (flags != 0)
        return ISP_ERR_ARGUMENT;
    return Session::instance().erase(page, count);
}

int BlankCheck(int scope) { return Session::instance().blankCheck(scope); }

int PartialProgram(uint16_t start, uint16_t length) { return Session::instance().programRange(start, length); }

int VerifyByPage(uint16_t page, uint16_t count, uint8_t flags)
{
    if (flags != 0)
        return ISP_ERR_ARGUMENT;
    return Session::instance().verify(page, count);
}

// ISP_OK is 0, so the result is turned round here to give non-zero on success.
int LockAll(void) { return Session::instance().lock() == ISP_OK ? 1 : 0; }

int ExecuteProgramFrom(int target) { return Session::instance().execute(target); }

int SwitchToUserProgram(void) { return Session::instance().switchToUser(); }

int DisConnectBootloader(void) { return Session::instance().disconnect(); }

}  // extern "C"
