#include "ProgrammingSequence.h"

#include "IspLibrary.h"
#include "LogCategories.h"

#include <QThread>

namespace Updater {

namespace {

// Closing the connection cannot be refused in a way the flow could act on:
// the attempt ends either way, so its result is not examined.
void disconnect() { (void)DisConnectBootloader(); }

bool fail(const char *text)
{
    qCDebug(lcUpdate, "%s", text);
    disconnect();
    return false;
}

}  // namespace

bool programDevice(const LoadedImage &image, ProgressSink &sink)
{
    const int pages = image.pageCount;
    const uint16_t step = image.step;

    const int connected = ConnectToBootloader();
    QThread::msleep(30);
    const int loaded = loadProgram(image.program);
    if (connected != 0 || loaded != 0)
        return fail("Connect Error");

    sink.showStatus(statusErase);
    for (int page = 0; page < pages; ++page) {
        const int result = EraseByPage(uint16_t(page), 1, 0);
        sink.setProgress(page + 1);
        sink.processEvents();
        if (result != 0)
            return fail("Erase Error");
    }
    if (BlankCheck(0) != 0)
        return fail("BlankCheck Error");

    sink.showStatus(statusProgram);
    for (int page = 0; page < pages; ++page) {
        const int result = PartialProgram(uint16_t(page * step), step);
        sink.setProgress(pages + page + 1);
        sink.processEvents();
        if (result != 0)
            return fail("Program Error");
    }

    sink.showStatus(statusVerify);
    bool verified = true;
    for (int page = 0; page < pages; ++page) {
        const int result = VerifyByPage(uint16_t(page), 1, 0);
        sink.setProgress(2 * pages + page + 1);
        sink.processEvents();
        if (result != 0) {
            verified = false;
            break;
        }
    }
    QThread::msleep(100);
    if (!verified)
        return fail("Verify Error");

    const int executed = ExecuteProgramFrom(2);
    QThread::msleep(10);
    if (executed != 0)
        return fail("Lock Error");
    if (LockAll() == 0)
        return fail("Lock Error");

    // The device restarts into the new program and leaves the bus; whether it
    // answered first changes nothing for the flow.
    (void)SwitchToUserProgram();
    QThread::msleep(50);
    disconnect();
    return true;
}

}  // namespace Updater
