/*
 * Simulates a HID bus in memory: devices are plugged in, enumerated by path, opened through
 * handles and exchanged reports with. Each report call looks up the handle, then applies any armed
 * fault, then finds the plugged instance, and only then reaches the device; outcomes go into a
 * log. All state sits in one structure behind a recursive mutex, which stays held during device
 * calls so that a device may call back into the bus. Input takes another path: pushInput() queues
 * reports that readTimeout() waits for. Plug changes are announced after the lock is released.
 */
#include "VirtualHidBus.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <thread>
#include <utility>

// Paths are "virtual:<instance>:<interface>": instance numbers count plugs from
// 1 and are never reused, so a re-plugged device shows new paths and handles of
// the old instance stay dead. <interface> is the position in the device's
// interface list.

namespace {

// The ids are copied at opening, so a failed call can still be logged in full after the device has
// left. The instance number, not a pointer, links the handle to its device.
struct VirtualHandle {
    int instance = 0;
    int interface = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    bool nonblocking = false;
    std::string error;
};

// The result serves only as an opaque key for the handle map and must not be dereferenced as a
// HidHandle.
HidHandle *asHandle(VirtualHandle *handle) { return reinterpret_cast<HidHandle *>(handle); }

std::string makePath(int instance, int interface)
{
    return "virtual:" + std::to_string(instance) + ":" + std::to_string(interface);
}

// Accepts exactly what makePath() produces: "virtual:3:0" gives instance 3 and interface 0.
// "virtual:3" lacks the second colon, "virtual:3:0x" has trailing text and "virtual:0:0" has an
// instance below 1, so all three fail.
bool parsePath(const std::string &path, int &instance, int &interface)
{
    static constexpr std::string_view prefix = "virtual:";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const char *p = path.data() + prefix.size();
    const char *end = path.data() + path.size();
    auto first = std::from_chars(p, end, instance);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ':')
        return false;
    auto second = std::from_chars(first.ptr + 1, end, interface);
    return second.ec == std::errc() && second.ptr == end && instance > 0 && interface >= 0;
}

// A one-shot fault: armed with n, the n-th following call fails.
bool consumeFault(int &countdown)
{
    // Zero means disarmed. Armed with 2, the first call leaves 1 and passes, the second reaches 0
    // and fails, and later calls pass again.
    if (countdown <= 0)
        return false;
    return --countdown == 0;
}

}  // namespace

struct VirtualHidBus::Impl {
    using Clock = std::chrono::steady_clock;
    struct QueuedInput {
        // Only the front report's time is checked, so a delayed report also holds back those
        // queued after it.
        Clock::time_point ready;  // when the host may read it
        std::vector<uint8_t> bytes;
    };
    struct Instance {
        std::shared_ptr<VirtualHidDevice> device;
        int number = 0;
        // Queues are kept per interface and belong to the instance, so unplugging discards unread
        // reports.
        std::map<int, std::deque<QueuedInput>> input;
    };

    // Recursive because devices are called with the lock held and may call the bus again from
    // there, for instance to unplug themselves.
    mutable std::recursive_mutex mutex;
    // The plain condition_variable works only with std::mutex, hence the general kind.
    std::condition_variable_any inputChanged;
    // Nesting depth of the lock holder, and plug changes to announce once the
    // outermost holder lets go (the listener must run outside the lock).
    int depth = 0;
    int pendingNotifications = 0;
    std::function<void()> plugListener;

    std::vector<Instance> plugged;  // in plug order, which is enumeration order
    int nextInstance = 1;
    // Each key is the address of the object it owns.
    std::map<HidHandle *, std::unique_ptr<VirtualHandle>> handles;
    std::string openError;
    int opens = 0;

    bool failOpens = false;
    int failWrite = 0;
    int failSendFeature = 0;
    int failGetFeature = 0;

    std::vector<ReportLogEntry> log;

    // The pointer goes into a vector, so it is good only until the next plug or unplug; look it up
    // again after a wait or a device call.
    Instance *instance(int number)
    {
        for (auto &i : plugged)
            if (i.number == number)
                return &i;
        return nullptr;
    }

    Instance *instance(const VirtualHidDevice *device)
    {
        for (auto &i : plugged)
            if (i.device.get() == device)
                return &i;
        return nullptr;
    }

    VirtualHandle *handle(HidHandle *h)
    {
        // Searches by address without touching what h points to, so a closed or unknown handle is
        // simply not found.
        auto it = handles.find(h);
        return it == handles.end() ? nullptr : it->second.get();
    }

    void record(ReportKind kind, const VirtualHandle &h, const uint8_t *bytes, size_t length, bool failed)
    {
        ReportLogEntry e;
        e.time = std::chrono::steady_clock::now();
        e.kind = kind;
        e.vendorId = h.vendorId;
        e.productId = h.productId;
        e.usagePage = h.usagePage;
        e.usage = h.usage;
        // Failed reads pass no bytes and leave an entry with an empty report.
        if (bytes && length > 0)
            e.bytes.assign(bytes, bytes + length);
        e.failed = failed;
        log.push_back(std::move(e));
    }
};

namespace {

// Holds the bus lock; the outermost holder runs the plug listener after
// unlocking, once per plug change made while it held the lock.
template <typename Impl>
class BusLock {
public:
    // The lock is taken before the depth is raised, because depth is itself guarded by the mutex.
    explicit BusLock(Impl &impl) : d(impl), lock(impl.mutex) { ++d.depth; }
    ~BusLock()
    {
        // An inner holder leaves the announcements to the outermost one. A device that unplugs and
        // plugs something within one call thus causes two listener runs, both after that call has
        // ended.
        if (--d.depth > 0 || d.pendingNotifications == 0)
            return;
        // The count is cleared and the listener copied while still locked: once unlocked, another
        // thread may plug a device or replace the listener.
        const int count = std::exchange(d.pendingNotifications, 0);
        const auto listener = d.plugListener;
        lock.unlock();
        if (listener)
            for (int i = 0; i < count; ++i)
                listener();
    }
    BusLock(const BusLock &) = delete;
    BusLock &operator=(const BusLock &) = delete;

    // Waits for input while letting other threads take the lock meanwhile.
    template <typename Wait>
    void waitUnlocked(Wait &&wait)
    {
        // While this thread waits it must not count as a holder; otherwise a plug from another
        // thread would see a depth above 0 and put off its announcement.
        --d.depth;
        wait(lock);
        ++d.depth;
    }

private:
    Impl &d;
    std::unique_lock<std::recursive_mutex> lock;
};

}  // namespace

VirtualHidBus::VirtualHidBus() : d(std::make_unique<Impl>()) {}

VirtualHidBus::~VirtualHidBus()
{
    std::lock_guard lock(d->mutex);
    // Devices are shared and may outlive the bus, so their pointers back to it are cleared.
    for (auto &i : d->plugged)
        i.device->bus = nullptr;
}

void VirtualHidBus::plug(std::shared_ptr<VirtualHidDevice> device)
{
    if (!device)
        return;
    BusLock<Impl> lock(*d);
    if (d->instance(device.get()))
        return;  // already plugged in: nothing changes
    // The back pointer is set before the listener can run, so the device is fully attached when
    // others hear of it.
    device->bus = this;
    d->plugged.push_back({std::move(device), d->nextInstance++, {}});
    ++d->pendingNotifications;
}

void VirtualHidBus::unplug(const std::shared_ptr<VirtualHidDevice> &device) { unplug(device.get()); }

void VirtualHidBus::unplug(VirtualHidDevice *device)
{
    std::shared_ptr<VirtualHidDevice> keep;  // released after the lock, never inside a device call
    {
        BusLock<Impl> lock(*d);
        // An unknown or null device matches nothing, and no change is announced.
        auto it = std::find_if(d->plugged.begin(), d->plugged.end(),
                               [device](const Impl::Instance &i) { return i.device.get() == device; });
        if (it == d->plugged.end())
            return;
        keep = it->device;
        keep->bus = nullptr;
        d->plugged.erase(it);
        ++d->pendingNotifications;
        // Wakes readers blocked on this device; they find the instance gone and return -1.
        d->inputChanged.notify_all();
    }
}

bool VirtualHidBus::isPlugged(const VirtualHidDevice *device) const
{
    std::lock_guard lock(d->mutex);
    return d->instance(device) != nullptr;
}

void VirtualHidBus::setPlugListener(std::function<void()> listener)
{
    // A plain guard is enough where no plug change is made and no device is called.
    std::lock_guard lock(d->mutex);
    d->plugListener = std::move(listener);
}

void VirtualHidBus::pushInput(VirtualHidDevice *device, int interface, std::vector<uint8_t> report, int delayMs)
{
    BusLock<Impl> lock(*d);
    if (auto *i = d->instance(device)) {
        // A negative delay counts as 0. Reports for a device that is not plugged in are dropped.
        const auto ready = Impl::Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0));
        i->input[interface].push_back({ready, std::move(report)});
        d->inputChanged.notify_all();
    }
}

void VirtualHidBus::clearInput(VirtualHidDevice *device, int interface)
{
    BusLock<Impl> lock(*d);
    if (auto *i = d->instance(device))
        i->input.erase(interface);
}

void VirtualHidBus::failOpens(bool fail)
{
    std::lock_guard lock(d->mutex);
    // Stays in force until switched off, unlike the countdown faults below.
    d->failOpens = fail;
}

void VirtualHidBus::failNthWrite(int n)
{
    std::lock_guard lock(d->mutex);
    // The countdown is shared by all open handles, and setting 0 disarms it. Calls with an invalid
    // handle do not advance it.
    d->failWrite = n;
}

void VirtualHidBus::failNthSendFeature(int n)
{
    std::lock_guard lock(d->mutex);
    d->failSendFeature = n;
}

void VirtualHidBus::failNthGetFeature(int n)
{
    std::lock_guard lock(d->mutex);
    d->failGetFeature = n;
}

std::vector<ReportLogEntry> VirtualHidBus::log() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

void VirtualHidBus::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

int VirtualHidBus::openCount() const
{
    std::lock_guard lock(d->mutex);
    return d->opens;
}

int VirtualHidBus::openHandles() const
{
    std::lock_guard lock(d->mutex);
    // A handle to an unplugged device still counts until it is closed.
    return int(d->handles.size());
}

std::vector<HidInterfaceInfo> VirtualHidBus::enumerate(uint16_t vendorId, uint16_t productId)
{
    BusLock<Impl> lock(*d);
    std::vector<HidInterfaceInfo> found;
    for (const auto &i : d->plugged) {
        const uint16_t vid = i.device->vendorId();
        const uint16_t pid = i.device->productId();
        // An id of 0 matches any device, so enumerate(0, 0) lists everything.
        if ((vendorId != 0 && vendorId != vid) || (productId != 0 && productId != pid))
            continue;
        const auto interfaces = i.device->interfaces();
        // A device yields one entry per interface, and the position n becomes the last part of the
        // path.
        for (size_t n = 0; n < interfaces.size(); ++n)
            found.push_back({makePath(i.number, int(n)), vid, pid, interfaces[n].usagePage, interfaces[n].usage});
    }
    return found;
}

HidHandle *VirtualHidBus::openPath(const std::string &path)
{
    BusLock<Impl> lock(*d);
    if (d->failOpens) {
        d->openError = "open of " + path + " failed (fault injected)";
        return nullptr;
    }
    // The path is resolved to a live instance here, so a path from before a re-plug no longer
    // opens anything.
    int number = 0;
    int interface = 0;
    Impl::Instance *i = parsePath(path, number, interface) ? d->instance(number) : nullptr;
    // Without an instance the list is empty, and the test below refuses before anything is
    // indexed.
    const auto interfaces = i ? i->device->interfaces() : std::vector<VirtualInterface>{};
    if (!i || interface >= int(interfaces.size())) {
        d->openError = "no such device: " + path;
        return nullptr;
    }
    auto h = std::make_unique<VirtualHandle>();
    h->instance = number;
    h->interface = interface;
    h->vendorId = i->device->vendorId();
    h->productId = i->device->productId();
    h->usagePage = interfaces[size_t(interface)].usagePage;
    h->usage = interfaces[size_t(interface)].usage;
    // Taken before the move; the object stays at its heap address when ownership passes to the
    // map.
    HidHandle *key = asHandle(h.get());
    d->handles.emplace(key, std::move(h));
    d->openError.clear();
    // Only successful opens are counted, and closing does not lower the number.
    ++d->opens;
    return key;
}

int VirtualHidBus::setNonblocking(HidHandle *handle, int nonblock)
{
    BusLock<Impl> lock(*d);
    VirtualHandle *h = d->handle(handle);
    if (!h)
        return -1;
    h->nonblocking = nonblock != 0;
    return 0;
}

int VirtualHidBus::sendFeatureReport(HidHandle *handle, const uint8_t *data, size_t length)
{
    BusLock<Impl> lock(*d);
    VirtualHandle *h = d->handle(handle);
    // Without a handle there are no ids to log and nowhere to keep an error, so the call just
    // fails.
    if (!h)
        return -1;
    // An injected failure never reaches the device, so its state stays as it was.
    if (consumeFault(d->failSendFeature)) {
        h->error = "feature report not sent (fault injected)";
        d->record(ReportKind::SetFeature, *h, data, length, true);
        return -1;
    }
    Impl::Instance *i = d->instance(h->instance);
    if (!i) {
        h->error = "device disconnected";
        d->record(ReportKind::SetFeature, *h, data, length, true);
        return -1;
    }
    const auto device = i->device;  // the device may unplug itself during the call
    const int result = device->setFeature(h->interface, data, length);
    h = d->handle(handle);  // a device callback cannot close it, but stay safe
    if (!h)
        return result;
    if (result < 0)
        h->error = "device refused the feature report";
    // Logged while the lock is still held, so a plug listener triggered by this report already
    // finds it in the log.
    d->record(ReportKind::SetFeature, *h, data, length, result < 0);
    return result;
}

int VirtualHidBus::getFeatureReport(HidHandle *handle, uint8_t *data, size_t length)
{
    BusLock<Impl> lock(*d);
    VirtualHandle *h = d->handle(handle);
    if (!h)
        return -1;
    if (consumeFault(d->failGetFeature)) {
        h->error = "feature report not read (fault injected)";
        d->record(ReportKind::GetFeature, *h, nullptr, 0, true);
        return -1;
    }
    Impl::Instance *i = d->instance(h->instance);
    if (!i) {
        h->error = "device disconnected";
        d->record(ReportKind::GetFeature, *h, nullptr, 0, true);
        return -1;
    }
    auto device = i->device;
    // The sleep happens without the lock, so a slow answer does not stop other threads from using
    // the bus.
    if (const int delay = device->featureAnswerDelayMs(h->interface); delay > 0) {
        lock.waitUnlocked([delay](std::unique_lock<std::recursive_mutex> &l) {
            l.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            l.lock();
        });
        // Meanwhile the handle may have been closed or the device unplugged.
        h = d->handle(handle);
        if (!h)
            return -1;
        i = d->instance(h->instance);
        if (!i) {
            h->error = "device disconnected";
            d->record(ReportKind::GetFeature, *h, nullptr, 0, true);
            return -1;
        }
        device = i->device;
    }
    int result = device->getFeature(h->interface, data, length);
    // Caps a device's answer at the buffer size, which also bounds the bytes logged below; a
    // negative result passes through unchanged.
    result = std::min(result, int(length));
    h = d->handle(handle);
    if (!h)
        return result;
    if (result < 0) {
        h->error = "device refused the feature request";
        d->record(ReportKind::GetFeature, *h, nullptr, 0, true);
    } else {
        d->record(ReportKind::GetFeature, *h, data, size_t(result), false);
    }
    return result;
}

int VirtualHidBus::write(HidHandle *handle, const uint8_t *data, size_t length)
{
    BusLock<Impl> lock(*d);
    VirtualHandle *h = d->handle(handle);
    if (!h)
        return -1;
    if (consumeFault(d->failWrite)) {
        h->error = "output report not written (fault injected)";
        d->record(ReportKind::Output, *h, data, length, true);
        return -1;
    }
    Impl::Instance *i = d->instance(h->instance);
    if (!i) {
        h->error = "device disconnected";
        d->record(ReportKind::Output, *h, data, length, true);
        return -1;
    }
    // This copy keeps the device alive even if its output() leads to its own unplugging.
    const auto device = i->device;
    const int result = device->output(h->interface, data, length);
    // The device ran code that may have changed the handle map, so the earlier pointer is not
    // reused.
    h = d->handle(handle);
    if (!h)
        return result;
    if (result < 0)
        h->error = "device refused the output report";
    d->record(ReportKind::Output, *h, data, length, result < 0);
    return result;
}

int VirtualHidBus::read(HidHandle *handle, uint8_t *data, size_t length)
{
    // -1 waits without limit and 0 returns at once. The inner block releases the lock before
    // readTimeout() takes it: nested, the wait would free only one level of the recursive mutex
    // and shut out the threads that deliver input.
    int wait = -1;
    {
        BusLock<Impl> lock(*d);
        VirtualHandle *h = d->handle(handle);
        if (!h)
            return -1;
        if (h->nonblocking)
            wait = 0;
    }
    return readTimeout(handle, data, length, wait);
}

// Time-outs are not logged: they deliver no report, and the watch task would
// fill the log with one every half second.
int VirtualHidBus::readTimeout(HidHandle *handle, uint8_t *data, size_t length, int milliseconds)
{
    BusLock<Impl> lock(*d);
    // A negative time-out also gets a deadline here, but the branches below do not let it end the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    // Handle, instance and queue are looked up anew in each round, since all of them can vanish
    // while the lock is free.
    for (;;) {
        VirtualHandle *h = d->handle(handle);
        if (!h)
            return -1;  // closed while we waited
        Impl::Instance *i = d->instance(h->instance);
        if (!i) {
            h->error = "device disconnected";
            d->record(ReportKind::Input, *h, nullptr, 0, true);
            return -1;
        }
        auto queue = i->input.find(h->interface);
        const auto now = Impl::Clock::now();
        std::optional<Impl::Clock::time_point> comingAt;
        if (queue != i->input.end() && !queue->second.empty() && queue->second.front().ready > now)
            comingAt = queue->second.front().ready;
        if (queue != i->input.end() && !queue->second.empty() && !comingAt) {
            const std::vector<uint8_t> report = std::move(queue->second.front().bytes);
            queue->second.pop_front();
            // A short buffer loses the rest of the report: with 64 bytes queued and room for 20,
            // the call returns 20 while the log keeps all 64.
            const size_t n = std::min(length, report.size());
            std::copy_n(report.begin(), n, data);
            d->record(ReportKind::Input, *h, report.data(), report.size(), false);
            return int(n);
        }
        if (milliseconds == 0)
            return 0;
        // Tested after the queue, so a report that came due right at the deadline is still
        // delivered.
        if (milliseconds > 0 && now >= deadline)
            return 0;
        // Wake for new input, the end of the wait, or a delayed report coming due.
        const auto until = comingAt && (milliseconds < 0 || *comingAt < deadline) ? *comingAt : deadline;
        // With a 500 ms wait, a front report due in 200 ms wakes the loop at 200; one due in 800
        // ms does not, and the call returns 0 at 500. A wake-up meant for another device just
        // leads to another round.
        lock.waitUnlocked([&](std::unique_lock<std::recursive_mutex> &l) {
            // With no limit and nothing scheduled there is no time to wait for, so only a
            // notification ends this.
            if (milliseconds < 0 && !comingAt)
                d->inputChanged.wait(l);
            else
                d->inputChanged.wait_until(l, until);
        });
    }
}

void VirtualHidBus::close(HidHandle *handle)
{
    BusLock<Impl> lock(*d);
    // Readers blocked on this handle wake up, fail to find it and return -1. Closing an unknown or
    // already closed handle does nothing.
    if (d->handles.erase(handle) > 0)
        d->inputChanged.notify_all();
}

std::string VirtualHidBus::lastError(HidHandle *handle)
{
    BusLock<Impl> lock(*d);
    // A failed open returns no handle, so its message is kept on the bus and asked for with null;
    // the next successful open clears it.
    if (!handle)
        return d->openError;
    VirtualHandle *h = d->handle(handle);
    return h ? h->error : std::string("invalid handle");
}
