#pragma once
// A HidBackend whose devices are emulations: tests and the demo program plug
// virtual devices in and out, inject faults, and read back a time-stamped log
// of every report that crossed the bus in either direction. Thread-safe: the
// watch task reads from a pool thread while commands run on the GUI thread.

#include "HidBackend.h"
#include "VirtualHidDevice.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum class ReportKind { SetFeature, GetFeature, Output, Input };

struct ReportLogEntry {
    std::chrono::steady_clock::time_point time;
    ReportKind kind;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    std::vector<uint8_t> bytes;  // as they crossed the bus (report ID included where hidapi passes it)
    bool failed = false;         // the call returned an error
};

class VirtualHidBus final : public HidBackend {
public:
    VirtualHidBus();
    ~VirtualHidBus() override;

    // Plugging: handles opened on an unplugged device fail from then on.
    void plug(std::shared_ptr<VirtualHidDevice> device);
    void unplug(const std::shared_ptr<VirtualHidDevice> &device);
    void unplug(VirtualHidDevice *device);  // usable from the device's own callbacks
    bool isPlugged(const VirtualHidDevice *device) const;
    // Called after every plug and unplug, outside the bus lock, on the thread
    // that plugged (the stand-in for the system's device-change notification).
    void setPlugListener(std::function<void()> listener);

    // Device to host: queue one input report (data without report ID) on an
    // interface. The queue belongs to the interface, survives reopening, and is
    // dropped on unplug; a device may clear it with clearInput. A report with
    // a delay reaches the host that much later (and holds back those behind it).
    void pushInput(VirtualHidDevice *device, int interface, std::vector<uint8_t> report, int delayMs = 0);
    void clearInput(VirtualHidDevice *device, int interface);

    // Faults, each for the next calls only. n counts from 1 at the moment of the call.
    void failOpens(bool fail);
    void failNthWrite(int n);
    void failNthSendFeature(int n);
    void failNthGetFeature(int n);

    std::vector<ReportLogEntry> log() const;
    void clearLog();
    // Number of openPath calls that succeeded, and handles still open.
    int openCount() const;
    int openHandles() const;

    // HidBackend
    std::vector<HidInterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    HidHandle *openPath(const std::string &path) override;
    int setNonblocking(HidHandle *handle, int nonblock) override;
    int sendFeatureReport(HidHandle *handle, const uint8_t *data, size_t length) override;
    int getFeatureReport(HidHandle *handle, uint8_t *data, size_t length) override;
    int write(HidHandle *handle, const uint8_t *data, size_t length) override;
    int read(HidHandle *handle, uint8_t *data, size_t length) override;
    int readTimeout(HidHandle *handle, uint8_t *data, size_t length, int milliseconds) override;
    void close(HidHandle *handle) override;
    std::string lastError(HidHandle *handle) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
