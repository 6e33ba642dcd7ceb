#pragma once
// Moves protocol frames to and from the bootloader device over the HID
// backend: a request goes out as a feature report, the response comes back as
// a feature report. The device stays open from open() to close().

#include "IspProtocol.h"
#include "UsbIds.h"

#include <cstdint>

class HidBackend;
struct HidHandle;

namespace Isp {

// One frame fills one report of the bootloader device.
static_assert(UsbIds::bootloaderReportLength == int(frameSize));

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
