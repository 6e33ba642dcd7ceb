#pragma once
// A HidBackend whose bus lives in the virtual mouse daemon: every call travels
// as one request and one answer over the daemon's local socket. Thread-safe:
// each call borrows a connection of its own (opened on demand, kept for the
// next call), so the watch task's reads with a time-out never hold up the
// commands on the GUI thread.
//
// Without the daemon every call fails at once the hidapi way: no interfaces,
// a null handle, -1. A connection that breaks during a call (the daemon died
// or stopped answering) makes that call fail and invalidates every handle
// opened before it; the next call connects afresh.

#include "HidBackend.h"

#include <QString>

#include <memory>

class RemoteHidBackend final : public HidBackend {
public:
    // socketPath: the daemon's socket (RemoteProtocol::socketPath of its name).
    // replyTimeoutMs: how long an answer may take beyond the read time-out a
    // call itself asks for.
    explicit RemoteHidBackend(const QString &socketPath, int replyTimeoutMs = 5000);
    ~RemoteHidBackend() override;

    QString socketPath() const;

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
