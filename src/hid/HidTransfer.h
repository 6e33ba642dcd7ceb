#pragma once
// The transfer engine of both programs' device links: the busy token, the
// framing of the command block in a feature report, payload chunking by the
// device's report length, the settle pauses and the packet cipher. It knows
// nothing of device tables or events: the link that owns it says which
// interface is current, whether the cipher is on, and what it does while it
// waits for the token.

#include "CommandPacket.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class HidBackend;
struct HidHandle;

class HidTransfer {
public:
    // backend null: the process-wide backend as it is at each call.
    explicit HidTransfer(HidBackend *backend = nullptr);
    virtual ~HidTransfer();
    HidTransfer(const HidTransfer &) = delete;
    HidTransfer &operator=(const HidTransfer &) = delete;

    HidHandle *commandHandle = nullptr;  // open only during a transfer
    std::atomic<bool> commandIdle{true};  // the busy token
    std::array<uint8_t, 9> reportOut{};  // report ID 0x00 and the block
    std::array<uint8_t, 9> reportIn{};   // report ID and the answer block
    std::array<uint8_t, 512> payload{};

    // Takes the busy token: up to 255 attempts, 8 ms apart.
    bool acquireLink();
    // Sends reportOut, then len bytes of payload as output reports; settle
    // adds the pauses. Gives the token back whatever happens.
    bool sendCommand(int len, bool settle);
    // Sends reportOut, reads the answer into reportIn, then len bytes of
    // payload from input reports. Gives the token back whatever happens; a
    // short or failed answer leaves reportIn as it was.
    bool queryCommand(int len);
    static void settlePause();
    void putBlock(const CommandPacket &packet) { reportOut = packet.report(); }
    void closeCommandInterface();

    HidBackend &backend() const;

    // How long one payload report of a query may take before the transfer fails.
    static constexpr int payloadReadTimeoutMs = 1000;

protected:
    // (Re)opens the current device's command interface into commandHandle;
    // null when there is no current device, no path, or it failed to open.
    virtual HidHandle *reopenCommandInterface() = 0;
    // Report length of the current device (0 when unknown).
    virtual int commandReportLength() = 0;
    // The cipher code (8 bytes, 1 to 6 used) while the cipher is on; else null.
    virtual const uint8_t *cipherCode() const = 0;
    // Runs after every attempt for the token that found it taken.
    virtual void waitingForToken() {}
    // A transfer's reason for failing, for the debug output.
    virtual void debugText(const char *text) = 0;

    // Closes handle if open and opens path in its place (blocking mode).
    HidHandle *reopen(HidHandle *&handle, const std::string &path);
    void closeHandle(HidHandle *&handle);

private:
    // First steps of both transfers: open the interface and send the block
    // (enciphered when the cipher is on). False when the transfer ended.
    bool openAndSendBlock(int len, int &reportLength);
    bool readPayload(int len, int reportLength);
    // Ends a transfer: closes the command interface, frees the token.
    bool finishTransfer(bool result);

    HidBackend *fixed;
};
