// The ISP library's C interface against the virtual bootloader: the results
// the updater relies on, the flash it leaves, and its refusals.
#include "IspLibrary.h"
#include "IspMcu.h"
#include "IspProtocol.h"
#include "VirtualBootloader.h"
#include "VirtualHidBus.h"

#include <QTest>

#include <memory>

// Declared by hand because no header here carries it. C linkage puts no parameter types in the
// symbol, so the linker cannot notice if this line and the C definition drift apart.
extern "C" int isp_program_from_c(const unsigned char *data, uint32_t size);

namespace {

// The low byte of i * 31 + 7 runs through 256 different values, and the XOR with i >> 8 shifts the
// pattern from one 256-byte block to the next. Byte 0 is 7, byte 256 is 6 and byte 512 is 5, so a
// page written to the wrong place does not compare equal.
std::vector<uint8_t> sampleProgram(size_t size)
{
    std::vector<uint8_t> p(size);
    for (size_t i = 0; i < size; ++i)
        p[i] = uint8_t((i * 31 + 7) ^ (i >> 8));
    return p;
}

// Loads without asking for the six results. The library keeps the loaded program, which is why the
// later page calls name just a page or an offset.
int load(const std::vector<uint8_t> &p) { return LoadProgdata(p.data(), uint32_t(p.size()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

// Every page of the loaded program, erased, blank-checked, programmed and verified.
int writeAll(int pages)
{
    // A non-zero result ends the sequence at once and goes back to the caller, so a failed erase
    // is not followed by programming.
    for (int page = 0; page < pages; ++page)
        if (int r = EraseByPage(uint16_t(page), 1, 0))
            return r;
    // Has to follow the last erase: one page of the program that still holds old content fails the
    // check.
    if (int r = BlankCheck(ISP_BLANK_PROGRAM))
        return r;
    // Programming takes a byte offset into the program where erasing and verifying take page
    // numbers: page 2 is offset 1024. The cast to 16 bits holds for the 96 pages of user flash,
    // whose last offset is 95 * 512 = 48640.
    for (int page = 0; page < pages; ++page)
        if (int r = PartialProgram(uint16_t(page * 512), 512))
            return r;
    for (int page = 0; page < pages; ++page)
        if (int r = VerifyByPage(uint16_t(page), 1, 0))
            return r;
    return ISP_OK;
}

}  // namespace

// QtTest runs init and cleanup around each test function and each data row, so every row starts
// with a fresh bus and device. The C interface has no handle to pass around, so its connection
// outlives a test unless cleanup closes it.
class TestIspLibrary : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadResults_data();
    void loadResults();
    void mcuInfoNeedsRecordSize();
    void checksumScopes();
    void requestsNeedConnection_data();
    void requestsNeedConnection();
    void connectWithoutDevice();
    void fullSequenceLeavesProgramInFlash();
    void usableFromC();
    void stepFaultsAreReported_data();
    void stepFaultsAreReported();
    void transportFailures_data();
    void transportFailures();
    void blankCheckFindsOldContent();
    void lockedFlashRefusesProgramming();
    void switchNeedsUserTarget();
    void argumentsOutsideFlash_data();
    void argumentsOutsideFlash();

private:
    // Owned here and lent to HidBackend as a raw pointer, so it must stay alive until another
    // backend, or none, is installed.
    std::unique_ptr<VirtualHidBus> bus;
    // Shared with the bus, so a test can look at flash and lock state while the device is plugged
    // in, and after it has been unplugged.
    std::shared_ptr<VirtualBootloader> loader;
};

void TestIspLibrary::init()
{
    bus = std::make_unique<VirtualHidBus>();
    HidBackend::install(bus.get());
    loader = std::make_shared<VirtualBootloader>();
    // The device is present from the start; connectWithoutDevice is the test that takes it away.
    bus->plug(loader);
}

// The order matters. Disconnecting comes first, while the bus the connection runs over still
// exists; the backend is then uninstalled before the bus it points to is destroyed. QtTest calls
// this after a failed test too, so a connection left open by an early return does not reach the
// next one.
void TestIspLibrary::cleanup()
{
    DisConnectBootloader();
    HidBackend::install(nullptr);
    loader.reset();
    bus.reset();
}

void TestIspLibrary::loadResults_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("result");
    // Partly filled pages count as whole ones: 513 bytes take 2 pages. For the refused sizes the 0
    // is a filler that is not compared.
    QTest::addColumn<int>("pages");
    QTest::newRow("empty") << 0 << int(ISP_ERR_NO_DATA) << 0;
    QTest::newRow("one byte") << 1 << int(ISP_OK) << 1;
    QTest::newRow("one page") << 512 << int(ISP_OK) << 1;
    QTest::newRow("page and a byte") << 513 << int(ISP_OK) << 2;
    QTest::newRow("whole user flash") << int(Isp::userCapacity) << int(ISP_OK) << 96;
    QTest::newRow("one byte too many") << int(Isp::userCapacity) + 1 << int(ISP_ERR_TOO_LARGE) << 0;
}

void TestIspLibrary::loadResults()
{
    QFETCH(int, size);
    QFETCH(int, result);
    QFETCH(int, pages);
    const auto program = sampleProgram(size_t(size));
    uint32_t loadedSize = 0, checksum = 0, flashEnd = 0;
    uint16_t origin = 0, pageCount = 0, pageSize = 0;
    QCOMPARE(LoadProgdata(program.data(), uint32_t(size), &loadedSize, &origin, &checksum, &pageCount, &flashEnd,
                          &pageSize),
             result);
    // After a refusal just the return value is checked, not the output parameters.
    if (result != ISP_OK)
        return;
    QCOMPARE(loadedSize, uint32_t(size));
    QCOMPARE(origin, uint16_t(0x4000));
    QCOMPARE(checksum, uint32_t(Isp::programChecksum(program)));
    QCOMPARE(int(pageCount), pages);
    // The end is exclusive: 513 bytes from 0x4000 end at 0x4201. A full 96 pages end at 0x10000,
    // which no longer fits 16 bits, hence the 32-bit parameter.
    QCOMPARE(flashEnd, uint32_t(0x4000 + size));
    QCOMPARE(pageSize, uint16_t(512));
    McuInfo info{};
    // The caller states the size of its record before the call; a wrong size is refused, as
    // mcuInfoNeedsRecordSize shows.
    info.size = sizeof(McuInfo);
    QVERIFY(GetMCUInfo(&info) != 0);
    QCOMPARE(info.pageCount, pages);
    // Compares the low 16 bits of step and leaves the upper half out.
    QCOMPARE(info.step & 0xFFFF, 512u);
    QCOMPARE(info.pageUnit, 512u);
}

void TestIspLibrary::mcuInfoNeedsRecordSize()
{
    // With a program loaded, the refusal below can come from the record size alone.
    QCOMPARE(load(sampleProgram(100)), int(ISP_OK));
    McuInfo info{};
    info.size = 32;
    QCOMPARE(GetMCUInfo(&info), 0);
    // The field keeps its zero, so a refused call has not filled in the page size.
    QCOMPARE(info.pageUnit, 0u);
    QCOMPARE(GetMCUInfo(nullptr), 0);
}

void TestIspLibrary::checksumScopes()
{
    // 600 bytes fill page 0 and 88 bytes of page 1. The program scope covers those 600 bytes, the
    // page scope 1024 bytes including the 424 bytes of 0xFF filler.
    const auto program = sampleProgram(600);
    QCOMPARE(load(program), int(ISP_OK));
    QCOMPARE(GetChksum(ISP_CHKSUM_PROGRAM), uint32_t(Isp::programChecksum(program)));
    const auto pages = Isp::expectedPage(program, 0, 512);
    const auto second = Isp::expectedPage(program, 1, 512);
    std::vector<uint8_t> both(pages);
    both.insert(both.end(), second.begin(), second.end());
    QCOMPARE(GetChksum(ISP_CHKSUM_PAGES), uint32_t(Isp::programChecksum(both)));
    // An unknown scope answers 0, not an error code. An empty program has checksum 0 as well, so
    // the value alone does not tell the two apart.
    QCOMPARE(GetChksum(7), 0u);
}

void TestIspLibrary::requestsNeedConnection_data()
{
    // The numbers select the case in requestsNeedConnection; change both together.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("result");
    QTest::newRow("erase") << 0 << int(ISP_ERR_NOT_CONNECTED);
    QTest::newRow("blank check") << 1 << int(ISP_ERR_NOT_CONNECTED);
    QTest::newRow("program") << 2 << int(ISP_ERR_NOT_CONNECTED);
    QTest::newRow("verify") << 3 << int(ISP_ERR_NOT_CONNECTED);
    QTest::newRow("execute") << 4 << int(ISP_ERR_NOT_CONNECTED);
    QTest::newRow("lock (0 is failure)") << 5 << 0;
    QTest::newRow("switch") << 6 << int(ISP_ERR_NOT_CONNECTED);
}

void TestIspLibrary::requestsNeedConnection()
{
    QFETCH(int, step);
    QFETCH(int, result);
    // A program is loaded and the device is plugged in, so the missing connection is what the
    // calls are refused for.
    QCOMPARE(load(sampleProgram(1024)), int(ISP_OK));
    bus->clearLog();
    int got = -1;
    switch (step) {
    case 0: got = EraseByPage(0, 1, 0); break;
    case 1: got = BlankCheck(0); break;
    case 2: got = PartialProgram(0, 512); break;
    case 3: got = VerifyByPage(0, 1, 0); break;
    case 4: got = ExecuteProgramFrom(2); break;
    case 5: got = LockAll(); break;
    case 6: got = SwitchToUserProgram(); break;
    }
    QCOMPARE(got, result);
    // The library has to refuse by itself, before anything goes over the bus.
    QVERIFY(bus->log().empty());
}

void TestIspLibrary::connectWithoutDevice()
{
    bus->unplug(loader);
    QCOMPARE(ConnectToBootloader(), int(ISP_ERR_NO_DEVICE));
    // Disconnecting without a connection succeeds, which cleanup relies on after tests that never
    // connect.
    QCOMPARE(DisConnectBootloader(), int(ISP_OK));
}

void TestIspLibrary::fullSequenceLeavesProgramInFlash()
{
    // 1300 = 2 * 512 + 276, so three pages are written and the last has 236 bytes of filler.
    const auto program = sampleProgram(1300);
    int switches = 0;
    // Captures a local by reference, so it must not be called once this test has returned.
    loader->onSwitchToUser = [&](VirtualBootloader &) { ++switches; };
    QCOMPARE(load(program), int(ISP_OK));
    QCOMPARE(ConnectToBootloader(), int(ISP_OK));
    QCOMPARE(writeAll(3), int(ISP_OK));
    // Selects what the switch below will start; without it the switch is refused.
    QCOMPARE(ExecuteProgramFrom(ISP_EXEC_USER_PROGRAM), int(ISP_OK));
    // Locking comes after verifying because a locked device refuses both programming and
    // verifying.
    QVERIFY(LockAll() != 0);
    QVERIFY(loader->locked());
    QCOMPARE(SwitchToUserProgram(), int(ISP_OK));
    QCOMPARE(switches, 1);
    QCOMPARE(DisConnectBootloader(), int(ISP_OK));
    QCOMPARE(loader->userProgram(), program);
    const auto flash = loader->flash();
    // Covers the filler of the third page and the untouched pages after it.
    QVERIFY(std::all_of(flash.begin() + 1300, flash.end(), [](uint8_t b) { return b == 0xFF; }));
    QCOMPARE(bus->openHandles(), 0);
}

void TestIspLibrary::usableFromC()
{
    // 2000 bytes take four pages, the last holding 464. The C function does the loading,
    // connecting and locking itself; the test makes no library call before it.
    const auto program = sampleProgram(2000);
    QCOMPARE(isp_program_from_c(program.data(), uint32_t(program.size())), 0);
    QCOMPARE(loader->userProgram(), program);
    QVERIFY(loader->locked());
}

void TestIspLibrary::stepFaultsAreReported_data()
{
    // A failed verify has its own result, and a failed lock shows as 0 because LockAll returns
    // non-zero for success.
    QTest::addColumn<VirtualBootloader::Step>("step");
    QTest::addColumn<int>("result");
    using S = VirtualBootloader::Step;
    QTest::newRow("connect") << S::Connect << int(ISP_ERR_DEVICE);
    QTest::newRow("erase") << S::Erase << int(ISP_ERR_DEVICE);
    QTest::newRow("blank check") << S::BlankCheck << int(ISP_ERR_DEVICE);
    QTest::newRow("program") << S::Program << int(ISP_ERR_DEVICE);
    QTest::newRow("verify") << S::Verify << int(ISP_ERR_MISMATCH);
    QTest::newRow("execute") << S::Execute << int(ISP_ERR_DEVICE);
    QTest::newRow("lock") << S::Lock << 0;
    QTest::newRow("switch") << S::SwitchToUser << int(ISP_ERR_DEVICE);
}

void TestIspLibrary::stepFaultsAreReported()
{
    QFETCH(VirtualBootloader::Step, step);
    QFETCH(int, result);
    using S = VirtualBootloader::Step;
    const auto program = sampleProgram(512);
    QCOMPARE(load(program), int(ISP_OK));
    // The fault is set before connecting so that the connect row is hit too. The sequence then
    // runs up to the chosen step and stops there.
    loader->failStep(step);
    const int connected = ConnectToBootloader();
    if (step == S::Connect) {
        QCOMPARE(connected, result);
        QVERIFY(!loader->connected());
        return;
    }
    QCOMPARE(connected, int(ISP_OK));
    int got = EraseByPage(0, 1, 0);
    if (step == S::Erase) {
        QCOMPARE(got, result);
        return;
    }
    got = BlankCheck(0);
    if (step == S::BlankCheck) {
        QCOMPARE(got, result);
        return;
    }
    got = PartialProgram(0, 512);
    if (step == S::Program) {
        QCOMPARE(got, result);
        return;
    }
    got = VerifyByPage(0, 1, 0);
    if (step == S::Verify) {
        QCOMPARE(got, result);
        return;
    }
    got = ExecuteProgramFrom(2);
    if (step == S::Execute) {
        QCOMPARE(got, result);
        return;
    }
    got = LockAll();
    if (step == S::Lock) {
        QCOMPARE(got, result);
        // A lock that reports failure must leave the flash unlocked.
        QVERIFY(!loader->locked());
        return;
    }
    // Reached by the switch row alone, after the target was selected by ExecuteProgramFrom.
    QCOMPARE(SwitchToUserProgram(), result);
}

void TestIspLibrary::transportFailures_data()
{
    QTest::addColumn<bool>("failSend");
    QTest::newRow("request not sent") << true;
    QTest::newRow("response not read") << false;
}

void TestIspLibrary::transportFailures()
{
    QFETCH(bool, failSend);
    QCOMPARE(load(sampleProgram(512)), int(ISP_OK));
    QCOMPARE(ConnectToBootloader(), int(ISP_OK));
    // Set after connecting, so the first transfer counted is the erase request or its response.
    // Both directions give the same result.
    if (failSend)
        bus->failNthSendFeature(1);
    else
        bus->failNthGetFeature(1);
    QCOMPARE(EraseByPage(0, 1, 0), int(ISP_ERR_TRANSPORT));
}

void TestIspLibrary::blankCheckFindsOldContent()
{
    // The device starts with two written pages. With page 0 erased, page 1 still fails the check;
    // once that is erased too, the check passes.
    loader->loadProgram(sampleProgram(1024));
    QCOMPARE(load(sampleProgram(1024)), int(ISP_OK));
    QCOMPARE(ConnectToBootloader(), int(ISP_OK));
    QCOMPARE(EraseByPage(0, 1, 0), int(ISP_OK));
    QCOMPARE(BlankCheck(ISP_BLANK_PROGRAM), int(ISP_ERR_DEVICE));
    QCOMPARE(EraseByPage(1, 1, 0), int(ISP_OK));
    QCOMPARE(BlankCheck(ISP_BLANK_PROGRAM), int(ISP_OK));
}

void TestIspLibrary::lockedFlashRefusesProgramming()
{
    QCOMPARE(load(sampleProgram(512)), int(ISP_OK));
    QCOMPARE(ConnectToBootloader(), int(ISP_OK));
    QVERIFY(LockAll() != 0);
    QCOMPARE(PartialProgram(0, 512), int(ISP_ERR_DEVICE));
    // A refusal by the locked device gives ISP_ERR_DEVICE, which keeps it apart from
    // ISP_ERR_MISMATCH for differing content.
    QCOMPARE(VerifyByPage(0, 1, 0), int(ISP_ERR_DEVICE));
    QCOMPARE(writeAll(1), int(ISP_OK));  // erasing lifts the lock
}

void TestIspLibrary::switchNeedsUserTarget()
{
    QCOMPARE(load(sampleProgram(512)), int(ISP_OK));
    QCOMPARE(ConnectToBootloader(), int(ISP_OK));
    // Connected, but no target selected yet, so the device refuses.
    QCOMPARE(SwitchToUserProgram(), int(ISP_ERR_DEVICE));
    QCOMPARE(ExecuteProgramFrom(3), int(ISP_ERR_ARGUMENT));
    QCOMPARE(ExecuteProgramFrom(ISP_EXEC_USER_PROGRAM), int(ISP_OK));
    QCOMPARE(SwitchToUserProgram(), int(ISP_OK));
    // Switching ends the connection on the device's side without a call to DisConnectBootloader.
    QVERIFY(!loader->connected());
}

void TestIspLibrary::argumentsOutsideFlash_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("eraseResult");
    QTest::addColumn<int>("verifyResult");
    // The program fills page 0; erasing it makes verifying it fail.
    QTest::newRow("first page") << 0 << 1 << int(ISP_OK) << int(ISP_ERR_MISMATCH);
    // Page 95 lies past the one-page program, so its expected content is all 0xFF, just what the
    // erase leaves.
    QTest::newRow("last page") << 95 << 1 << int(ISP_OK) << int(ISP_OK);
    QTest::newRow("past the last page") << 96 << 1 << int(ISP_ERR_ARGUMENT) << int(ISP_ERR_ARGUMENT);
    QTest::newRow("no pages") << 0 << 0 << int(ISP_ERR_ARGUMENT) << int(ISP_ERR_ARGUMENT);
    // Page 90 is valid, but 90 + 7 = 97 goes beyond the 96 pages, so the end of the range has to
    // be checked and not just its start.
    QTest::newRow("running past the end") << 90 << 7 << int(ISP_ERR_ARGUMENT) << int(ISP_ERR_ARGUMENT);
}

void TestIspLibrary::argumentsOutsideFlash()
{
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(int, eraseResult);
    QFETCH(int, verifyResult);
    QCOMPARE(load(sampleProgram(512)), int(ISP_OK));
    QCOMPARE(ConnectToBootloader(), int(ISP_OK));
    // Erasing comes first, so the verify below sees erased flash in the rows whose range is
    // accepted.
    QCOMPARE(EraseByPage(uint16_t(page), uint16_t(count), 0), eraseResult);
    QCOMPARE(VerifyByPage(uint16_t(page), uint16_t(count), 0), verifyResult);
}

// Runs without an application object. The include below supplies the meta-object code for a
// Q_OBJECT class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestIspLibrary)
#include "tst_isplibrary.moc"
