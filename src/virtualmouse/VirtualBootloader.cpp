/*
 * Emulates a bootloader that is driven by request frames in feature reports. setFeature() decodes
 * a frame, handle() applies it to the flash image and connection state, and the encoded answer
 * waits until getFeature() reads it. One mutex guards that state together with the fault
 * countdowns and request counters, and the switch callback runs after it is released.
 * connectMouseToBootloader() ties the device to a mouse so that the two replace each other on the
 * bus and hand the firmware over.
 */
#include "VirtualBootloader.h"

#include "IspMcu.h"
#include "VirtualHidBus.h"
#include "VirtualMouse.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

using namespace Isp;

namespace {
constexpr VirtualInterface ispInterface{UsbIds::bootloaderInterface.usagePage, UsbIds::bootloaderInterface.usage,
                                       UsbIds::bootloaderReportLength};
constexpr uint8_t bootloaderVersion = 1;

// An empty range is refused. The end is exclusive: with first at userPages - 1, a count of 1
// passes and a count of 2 fails.
bool pagesInRange(uint32_t first, uint32_t count) { return count > 0 && first + count <= mcu.userPages; }
}  // namespace

// 0xFF is the erased state, so a new device passes a blank check on every page.
VirtualBootloader::VirtualBootloader() : memory(userCapacity, 0xFF) {}

std::vector<VirtualInterface> VirtualBootloader::interfaces() const { return {ispInterface}; }

int VirtualBootloader::setFeature(int interface, const uint8_t *data, size_t length)
{
    // The length is tested before data[0] is read. The leading byte must be 0 and is not part of
    // the frame, hence the copy from data + 1.
    if (interface != 0 || length != sizeof(FrameReport) || data[0] != 0x00)
        return -1;
    Frame frame;
    std::copy_n(data + 1, frame.size(), frame.begin());
    // Carries the switch out of the locked block, so that the callback can run after it.
    bool switched = false;
    {
        std::lock_guard lock(mutex);
        const auto request = decodeRequest(frame);
        // A frame that does not decode still counts as a delivered report: the host learns of the
        // error from the answer. Opcode and sequence are echoed from the raw bytes, as there is no
        // decoded request to take them from.
        if (!request) {
            Response bad;
            bad.opcode = Opcode(frame[0]);
            bad.sequence = frame[1];
            bad.status = Status::BadFrame;
            answer = encodeResponse(bad);
        } else {
            answer = encodeResponse(handle(*request, switched));
        }
    }
    // The mutex is not recursive, so a callback that used userProgram() or restart() under it
    // would deadlock.
    if (switched && onSwitchToUser)
        onSwitchToUser(*this);
    return int(length);
}

int VirtualBootloader::getFeature(int interface, uint8_t *data, size_t length)
{
    // Unlike setFeature(), a larger buffer is accepted; only the report's own size is filled and
    // returned.
    if (interface != 0 || length < sizeof(FrameReport) || data[0] != 0x00)
        return -1;
    std::lock_guard lock(mutex);
    // Reading does not consume the answer: repeated reads return the same frame until the next
    // request or restart().
    const Frame frame = answer.value_or(Frame{});  // nothing asked: an empty frame
    std::copy(frame.begin(), frame.end(), data + 1);
    return int(sizeof(FrameReport));
}

int VirtualBootloader::output(int, const uint8_t *, size_t) { return -1; }

// Counts the request and advances its fault countdown; the caller holds the mutex. After
// failStep(step, 3) the countdown goes 3, 2, 1 and the third request fails, after which the entry
// is gone.
bool VirtualBootloader::faulted(Step step)
{
    ++counts[step];
    auto it = faults.find(step);
    if (it == faults.end())
        return false;
    if (--it->second > 0)
        return false;
    faults.erase(it);
    return true;
}

// Runs one decoded request with the mutex held by setFeature(). The checks go from opcode to
// injected fault to connection to the step's own arguments, and the first that fails decides the
// status. switched is set only by a successful SwitchToUser.
Response VirtualBootloader::handle(const Request &r, bool &switched)
{
    Step step;
    switch (r.opcode) {
    case Opcode::Connect: step = Step::Connect; break;
    case Opcode::ErasePage: step = Step::Erase; break;
    case Opcode::BlankCheck: step = Step::BlankCheck; break;
    case Opcode::Program: step = Step::Program; break;
    case Opcode::VerifyPage: step = Step::Verify; break;
    case Opcode::Execute: step = Step::Execute; break;
    case Opcode::Lock: step = Step::Lock; break;
    case Opcode::SwitchToUser: step = Step::SwitchToUser; break;
    case Opcode::Disconnect: step = Step::Disconnect; break;
    // Unknown opcodes return before faulted(), so they appear in no counter.
    default: return makeResponse(r, Status::BadArgument);
    }
    // Comes before the connection check, so a request refused as NotConnected is also counted and
    // can use up a fault.
    const bool fault = faulted(step);
    // A faulted Verify goes on, because its fault shows in the CRC and not in the status.
    if (fault && step != Step::Verify)
        return makeResponse(r, Status::Failed);
    if (step != Step::Connect && !isConnected)
        return makeResponse(r, Status::NotConnected);

    Response response = makeResponse(r, Status::Ok);
    switch (step) {
    case Step::Connect:
        isConnected = true;
        putDeviceInfo(response, {mcu.chipId, bootloaderVersion, mcu.pageSize, mcu.userOrigin, mcu.userPages, isLocked});
        break;
    case Step::Erase:
        if (!pagesInRange(r.arg0, r.arg1))
            return makeResponse(r, Status::BadArgument);
        // arg0 is the first page and arg1 the number of pages: 2 and 3 clear pages 2, 3 and 4.
        std::fill_n(memory.begin() + ptrdiff_t(r.arg0) * mcu.pageSize, size_t(r.arg1) * mcu.pageSize, 0xFF);
        isLocked = false;
        // Only an erase starting at page 0 begins a new program; erasing later pages leaves the
        // recorded end alone.
        if (r.arg0 == 0)
            programEnd = 0;
        break;
    case Step::BlankCheck: {
        if (!pagesInRange(r.arg0, r.arg1))
            return makeResponse(r, Status::BadArgument);
        // Stops at the first page holding anything but 0xFF and returns that page's number with
        // NotBlank.
        for (uint32_t page = r.arg0; page < uint32_t(r.arg0) + r.arg1; ++page) {
            const auto begin = memory.begin() + ptrdiff_t(page) * mcu.pageSize;
            if (!std::all_of(begin, begin + mcu.pageSize, [](uint8_t b) { return b == 0xFF; })) {
                response.status = Status::NotBlank;
                putWord(response, uint16_t(page));
                break;
            }
        }
        break;
    }
    case Step::Program:
        if (isLocked)
            return makeResponse(r, Status::Locked);
        // Here arg0 is a byte offset into the user area, not a page number as in Erase and Verify.
        if (r.length == 0 || uint32_t(r.arg0) + r.length > memory.size())
            return makeResponse(r, Status::BadArgument);
        // Writing 0xF0 over 0x3C leaves 0x30, so programming a page that was not erased shows up
        // as a CRC mismatch.
        for (size_t i = 0; i < r.length; ++i)
            memory[r.arg0 + i] &= r.data[i];
        // Writes may come in any order: with the end at 128, a later write of 32 bytes at 0 keeps
        // it at 128.
        programEnd = std::max(programEnd, size_t(r.arg0) + r.length);
        break;
    case Step::Verify: {
        if (isLocked)
            return makeResponse(r, Status::Locked);
        if (!pagesInRange(r.arg0, 1))
            return makeResponse(r, Status::BadArgument);
        const uint16_t crc = crc16(std::span(memory).subspan(size_t(r.arg0) * mcu.pageSize, mcu.pageSize));
        // The complement differs from the real CRC in every bit, 0x1234 becoming 0xEDCB, so a
        // faulted Verify cannot match by chance.
        putWord(response, fault ? uint16_t(~crc) : crc);
        break;
    }
    case Step::Execute:
        if (r.arg0 != uint16_t(BootTarget::Bootloader) && r.arg0 != uint16_t(BootTarget::UserProgram))
            return makeResponse(r, Status::BadArgument);
        // The choice outlasts Disconnect and a new Connect; only another Execute or restart()
        // changes it.
        target = BootTarget(r.arg0);
        break;
    case Step::Lock:
        isLocked = true;
        break;
    case Step::SwitchToUser:
        // Checked before any change, so a refused switch leaves the connection open.
        if (target != BootTarget::UserProgram)
            return makeResponse(r, Status::Failed);
        isConnected = false;
        switched = true;
        break;
    case Step::Disconnect:
        isConnected = false;
        break;
    }
    return response;
}

// Flash, lock, pending faults and counters survive, as this resets only the session.
void VirtualBootloader::restart()
{
    std::lock_guard lock(mutex);
    isConnected = false;
    target = BootTarget::Bootloader;
    answer.reset();
}

std::vector<uint8_t> VirtualBootloader::flash() const
{
    std::lock_guard lock(mutex);
    return memory;
}

std::vector<uint8_t> VirtualBootloader::userProgram() const
{
    std::lock_guard lock(mutex);
    return {memory.begin(), memory.begin() + ptrdiff_t(programEnd)};
}

void VirtualBootloader::loadProgram(const std::vector<uint8_t> &program)
{
    std::lock_guard lock(mutex);
    std::fill(memory.begin(), memory.end(), 0xFF);
    // A program larger than the user area is cut to fit; a shorter one leaves 0xFF behind it.
    const size_t n = std::min(program.size(), memory.size());
    std::copy_n(program.begin(), n, memory.begin());
    programEnd = n;
}

bool VirtualBootloader::locked() const
{
    std::lock_guard lock(mutex);
    return isLocked;
}

bool VirtualBootloader::connected() const
{
    std::lock_guard lock(mutex);
    return isConnected;
}

void VirtualBootloader::failStep(Step step, int n)
{
    std::lock_guard lock(mutex);
    // A new countdown replaces a pending one for the same step; zero or less is ignored.
    if (n > 0)
        faults[step] = n;
}

void VirtualBootloader::clearFaults()
{
    std::lock_guard lock(mutex);
    faults.clear();
}

int VirtualBootloader::requests(Step step) const
{
    std::lock_guard lock(mutex);
    auto it = counts.find(step);
    return it == counts.end() ? 0 : it->second;
}

void VirtualBootloader::resetCounts()
{
    std::lock_guard lock(mutex);
    counts.clear();
}

void connectMouseToBootloader(VirtualHidBus &bus, const std::shared_ptr<VirtualMouse> &mouse,
                              const std::shared_ptr<VirtualBootloader> &loader, QObject *context, int reenumerationMs)
{
    // The callbacks are stored in the devices themselves, so shared pointers captured here would
    // form cycles and keep both alive.
    const std::weak_ptr<VirtualMouse> weakMouse = mouse;
    const std::weak_ptr<VirtualBootloader> weakLoader = loader;
    const QPointer<QObject> guard(context);
    VirtualHidBus *busPtr = &bus;

    mouse->onBootloaderEntry = [=](VirtualMouse &m) {
        // Only a block whose bytes from the second on match the entry code starts the swap.
        const auto block = m.lastBlock(0x0A);
        if (!block || !std::equal(VirtualMouse::bootloaderEntryCode.begin(), VirtualMouse::bootloaderEntryCode.end(),
                                  block->begin() + 1))
            return;
        if (!guard)
            return;
        // The delay lets the call in progress finish before the devices change places. Both are
        // looked up again when the timer fires, because they may be gone by then.
        QTimer::singleShot(reenumerationMs, guard.data(), [=] {
            auto mouseNow = weakMouse.lock();
            auto loaderNow = weakLoader.lock();
            if (!mouseNow || !loaderNow)
                return;
            // The bootloader brings the mouse back as it left: same device,
            // with whatever program the flash holds by then.
            loaderNow->onSwitchToUser = [=](VirtualBootloader &) {
                if (!guard)
                    return;
                // Until this fires the bootloader stays plugged, so the host can still read the
                // answer to its SwitchToUser request.
                QTimer::singleShot(reenumerationMs, guard.data(), [=] {
                    auto m2 = weakMouse.lock();
                    auto l2 = weakLoader.lock();
                    if (!m2 || !l2)
                        return;
                    // The firmware is set while neither device is plugged by this swap, so the
                    // host finds the mouse already updated.
                    busPtr->unplug(l2);
                    m2->setFirmware(l2->userProgram());
                    busPtr->plug(m2);
                });
            };
            // The mouse leaves first, and the bootloader is reset and loaded before it arrives, so
            // its first request meets a fresh session.
            busPtr->unplug(mouseNow);
            loaderNow->restart();
            loaderNow->loadProgram(mouseNow->firmware());
            busPtr->plug(loaderNow);
        });
    };
}
