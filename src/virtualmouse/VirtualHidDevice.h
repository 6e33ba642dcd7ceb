#pragma once
// One emulated USB device on the VirtualHidBus: its IDs, its HID interfaces and
// what its firmware does with each report the host sends.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class VirtualHidBus;

struct VirtualInterface {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    int reportLength = 0;  // payload bytes of one input/output report, without the report ID
};

class VirtualHidDevice {
public:
    virtual ~VirtualHidDevice() = default;

    virtual uint16_t vendorId() const = 0;
    virtual uint16_t productId() const = 0;
    // The interfaces the device shows right now, in enumeration order.
    virtual std::vector<VirtualInterface> interfaces() const = 0;

    // Host to device. Each returns the byte count it took, or -1 to make the
    // host's call fail. The bus calls them with its lock held, one at a time.
    virtual int setFeature(int interface, const uint8_t *data, size_t length) = 0;
    virtual int getFeature(int interface, uint8_t *data, size_t length) = 0;
    virtual int output(int interface, const uint8_t *data, size_t length) = 0;
    // How long the device keeps a feature read waiting before it answers it
    // (a slow or stalled device). The bus waits without its lock, so other
    // interfaces and threads go on meanwhile.
    virtual int featureAnswerDelayMs(int /*interface*/) const { return 0; }

protected:
    friend class VirtualHidBus;
    // Set by the bus while the device is plugged in; null otherwise. Atomic:
    // the bus sets it under its own lock, the device reads it under the
    // device's lock from other threads (a DPI press from the control thread).
    std::atomic<VirtualHidBus *> bus = nullptr;
};
