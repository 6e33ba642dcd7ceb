/*
 * Carries one command at a time to the mouse, as a feature report with an optional payload in
 * input or output reports. The caller takes the token with acquireLink, fills reportOut and, for a
 * send, payload, and then calls sendCommand or queryCommand. Neither checks the token, so the
 * caller must already hold it. Both begin with openAndSendBlock, and every way out passes through
 * finishTransfer, so each transfer needs a newly taken token.
 */
#include "HidTransfer.h"

#include "HidBackend.h"
#include "HidInterfaces.h"
#include "PacketCipher.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {
constexpr int tokenAttempts = 255;
constexpr std::chrono::milliseconds tokenRetry{8};
constexpr std::chrono::milliseconds reportGap{8};
constexpr std::chrono::milliseconds settleStep{64};
}  // namespace

HidTransfer::HidTransfer(HidBackend *backend) : fixed(backend) {}

HidTransfer::~HidTransfer() { closeCommandInterface(); }

// A handle belongs to the backend that opened it, so the process-wide backend must not be
// exchanged while commandHandle is open.
HidBackend &HidTransfer::backend() const { return fixed ? *fixed : HidBackend::instance(); }

void HidTransfer::closeHandle(HidHandle *&handle)
{
    if (handle) {
        backend().close(handle);
        handle = nullptr;
    }
}

void HidTransfer::closeCommandInterface() { closeHandle(commandHandle); }

HidHandle *HidTransfer::reopen(HidHandle *&handle, const std::string &path)
{
    // The old handle goes first, so a failed open leaves null here and not a closed handle.
    closeHandle(handle);
    handle = Hid::openInterface(backend(), path);
    return handle;
}

bool HidTransfer::acquireLink()
{
    for (int attempt = 0; attempt < tokenAttempts; ++attempt) {
        // A failed exchange overwrites idle with the value it found, so it must be set to true
        // again for each attempt.
        bool idle = true;
        if (commandIdle.compare_exchange_strong(idle, false))
            return true;
        // 255 waits of 8 ms make about two seconds before the caller is told that the link is
        // busy, plus whatever waitingForToken takes.
        std::this_thread::sleep_for(tokenRetry);
        waitingForToken();
    }
    return false;
}

void HidTransfer::settlePause()
{
    std::this_thread::sleep_for(settleStep);
    std::this_thread::sleep_for(settleStep);
}

bool HidTransfer::finishTransfer(bool result)
{
    // The handle is closed before the token is freed; the other way round, the next holder could
    // have its newly opened handle closed.
    closeCommandInterface();
    commandIdle = true;
    return result;
}

// On false the transfer has already been finished and the token freed, so callers just return and
// must not finish it again.
bool HidTransfer::openAndSendBlock(int len, int &reportLength)
{
    if (len < 0 || len > int(payload.size()))
        return finishTransfer(false);
    if (!reopenCommandInterface())
        return finishTransfer(false);
    reportLength = commandReportLength();
    if (len > 0 && reportLength <= 0) {
        debugText("Device table: no report length");
        return finishTransfer(false);
    }
    // Enciphers in place behind the report ID, so reportOut no longer holds the plain block
    // afterwards; it must be filled again before another transfer.
    if (const uint8_t *code = cipherCode())
        PacketCipher::encipher(reportOut.data() + 1, code);
    if (!reopenCommandInterface() || backend().sendFeatureReport(commandHandle, reportOut.data(), reportOut.size()) < 0)
        return finishTransfer(false);
    return true;
}

bool HidTransfer::sendCommand(int len, bool settle)
{
    int reportLength = 0;
    if (!openAndSendBlock(len, reportLength))
        return false;
    if (settle)
        settlePause();
    if (len == 0)
        return finishTransfer(true);

    // The length is above 0 here because openAndSendBlock refused anything else; a chunk of 0
    // would keep the loop from ever advancing. With len 100 and a report length of 64, two reports
    // of 65 bytes go out: the first carries 64 payload bytes, the second 36 and then 28 zeros.
    const int chunk = std::min(len, reportLength);
    std::vector<uint8_t> report(size_t(reportLength) + 1);
    for (int offset = 0; offset < len; offset += chunk) {
        // Report ID 0x00, the chunk, zeros after a short last chunk.
        std::fill(report.begin(), report.end(), uint8_t(0));
        std::copy_n(payload.begin() + offset, std::min(chunk, len - offset), report.begin() + 1);
        if (!reopenCommandInterface() || backend().write(commandHandle, report.data(), report.size()) < 0)
            return finishTransfer(false);
        std::this_thread::sleep_for(reportGap);
    }
    if (settle)
        settlePause();
    return finishTransfer(true);
}

bool HidTransfer::queryCommand(int len)
{
    int reportLength = 0;
    if (!openAndSendBlock(len, reportLength))
        return false;
    // The answer goes to a scratch copy first, so that a short or failed read
    // leaves reportIn as the command prepared it.
    std::array<uint8_t, 9> answer = reportIn;
    if (!reopenCommandInterface())
        return finishTransfer(false);
    const int got = backend().getFeatureReport(commandHandle, answer.data(), answer.size());
    if (got < 0)
        return finishTransfer(false);
    if (got < int(answer.size())) {
        debugText("Answer of wrong length");
        return finishTransfer(false);
    }
    // The one place where an answer reaches reportIn, after its full 9 bytes have arrived.
    reportIn = answer;
    if (len == 0) {
        finishTransfer(true);
        if (const uint8_t *code = cipherCode())
            PacketCipher::decipher(reportIn.data() + 1, code);
        return true;
    }
    // The answer block of a query with payload stays as received.
    return finishTransfer(readPayload(len, reportLength));
}

// Returns a plain result without ending the transfer, which queryCommand does with it. Chunks
// copied before a failure stay in payload.
bool HidTransfer::readPayload(int len, int reportLength)
{
    const int chunk = std::min(len, reportLength);
    std::vector<uint8_t> report(size_t(reportLength) + 1);
    for (int offset = 0; offset < len; offset += chunk) {
        std::fill(report.begin(), report.end(), uint8_t(0));
        if (!reopenCommandInterface())
            return false;
        // Bounded, so a mouse that answers the block but never sends its
        // payload cannot hold the link.
        const int n = backend().readTimeout(commandHandle, report.data(), report.size(), payloadReadTimeoutMs);
        if (n < 0)
            return false;
        // The last chunk may be shorter: for len 100 and chunk 64 the second report needs only 36
        // bytes, and anything after them is ignored.
        const int count = std::min(chunk, len - offset);
        if (n == 0) {
            debugText("Payload read timed out");
            return false;
        }
        if (n < count) {
            debugText("Payload report of wrong length");
            return false;
        }
        // hidapi leaves out the report ID 0: the report's data comes first.
        std::copy_n(report.begin(), count, payload.begin() + offset);
    }
    return true;
}
