#pragma once
// Moves protocol frames to and from the bootloader device over the HID
// backend: a request goes out as a feature report, the response comes back as
// a feature report. The device stays open from open() to close().

#include "IspProtocol.h"

#include <cstdint>

class HidBackend;
struct HidHandle;

namespace Isp {

// The bootloader device on the bus.
inline constexpr uint16_t bootloaderVendorId = 0x1209;
inline constexpr uint16_t bootloaderProductId = 0x0003;
inline constexpr uint16_t bootloaderUsagePage = 0xFF00;
inline constexpr uint16_t bootloaderUsage = 0x0020;
inline constexpr int bootloaderReportLength = 64;
static_assert(bootloaderReportLength == int(frameSize));

enum class TransferResult { Ok, NoDevice, SendFailed, ReadFailed };

class Transport {
public:
    // backend null: the process-wide backend as it is when open() runs.
    explicit Transport(HidBackend *backend = nullptr);
    ~Transport();
    Transport(const Transport &) = delete;
    Transport &operator=(const Transport &) = delete;

    // Finds and opens the first interface with the bootloader's usage.
    TransferResult open();
    bool isOpen() const { return handle != nullptr; }
    void close();
    TransferResult exchange(const Frame &request, Frame &response);

private:
    HidBackend *fixed;
    HidBackend *hid = nullptr;  // the backend that opened handle
    HidHandle *handle = nullptr;
};

}  // namespace Isp
