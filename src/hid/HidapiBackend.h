/*
 * Declares the backend that hands each operation to hidapi. Its lifetime brackets the library's:
 * the constructor initialises hidapi and the destructor shuts it down for the process, so handles
 * must be closed before the object goes.
 */
#pragma once
#include "HidBackend.h"

#include <atomic>

// HidBackend over hidapi (hidraw on Linux).
class HidapiBackend final : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;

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
    int lastOpenError() override { return openErrno; }

private:
    // Rewritten by every openPath, with 0 on success, so it must be read before the next open.
    std::atomic<int> openErrno{0};
};
