/* The library used from C: a whole programming run through the twelve
 * functions, compiled as C so that the header and the linkage stay C. */
#include "IspLibrary.h"

int isp_program_from_c(const unsigned char *data, uint32_t size)
{
    McuInfo info = {0};
    uint32_t loaded, sum, end;
    uint16_t origin, pages, unit;
    int page;
    int failed = 0;

    if (LoadProgdata(data, size, &loaded, &origin, &sum, &pages, &end, &unit) != ISP_OK || origin != ISP_USER_ORIGIN)
        return 1;
    info.size = sizeof info;
    if (!GetMCUInfo(&info) || GetChksum(ISP_CHKSUM_PROGRAM) != sum)
        return 2;
    if (ConnectToBootloader() != ISP_OK)
        return 3;
    for (page = 0; page < info.pageCount && !failed; ++page)
        failed = EraseByPage((uint16_t)page, 1, 0) != ISP_OK;
    failed = failed || BlankCheck(ISP_BLANK_PROGRAM) != ISP_OK;
    for (page = 0; page < info.pageCount && !failed; ++page)
        failed = PartialProgram((uint16_t)(page * info.step), (uint16_t)info.step) != ISP_OK;
    for (page = 0; page < info.pageCount && !failed; ++page)
        failed = VerifyByPage((uint16_t)page, 1, 0) != ISP_OK;
    failed = failed || ExecuteProgramFrom(ISP_EXEC_USER_PROGRAM) != ISP_OK || !LockAll()
             || SwitchToUserProgram() != ISP_OK;
    DisConnectBootloader();
    return failed ? 4 : 0;
}
