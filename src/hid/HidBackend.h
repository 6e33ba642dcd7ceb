#pragma once
// The narrow seam between the device link and whatever carries HID reports:
// hidapi on a real machine, the virtual mouse in tests and demos. It offers
// exactly the hidapi operations the link and the updater use, with hidapi's
// conventions: negative results are errors, reads return the byte count
// (0 when a read with a time-out expired), a failed open gives null.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HidHandle;  // opaque; each backend knows what it really is

struct HidInterfaceInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Interfaces of one vendor/product pair (0 matches any), in the backend's order.
    virtual std::vector<HidInterfaceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;
    virtual HidHandle *openPath(const std::string &path) = 0;
    virtual int setNonblocking(HidHandle *handle, int nonblock) = 0;
    virtual int sendFeatureReport(HidHandle *handle, const uint8_t *data, size_t length) = 0;
    virtual int getFeatureReport(HidHandle *handle, uint8_t *data, size_t length) = 0;
    virtual int write(HidHandle *handle, const uint8_t *data, size_t length) = 0;
    virtual int read(HidHandle *handle, uint8_t *data, size_t length) = 0;
    virtual int readTimeout(HidHandle *handle, uint8_t *data, size_t length, int milliseconds) = 0;
    virtual void close(HidHandle *handle) = 0;
    // Text of the last failure on handle (or of the last open when handle is null).
    virtual std::string lastError(HidHandle *handle) = 0;
    // errno of the last failed open (0: unknown), so that an interface the
    // user may not open (EACCES) can be told from one that is gone.
    virtual int lastOpenError() { return 0; }

    // The process-wide backend the programs use: hidapi unless one was installed.
    static HidBackend &instance();
    // Installs backend as the process-wide one (not owned); null restores hidapi.
    static void install(HidBackend *backend);
};
