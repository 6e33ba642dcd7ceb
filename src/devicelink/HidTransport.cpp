// The transfer machinery: busy token, command block framing, payload chunking
// by the device's report length, the settle pauses and the packet cipher.
// Everything here runs on the transfer queue's worker, one transfer at a time;
// nothing in a transfer processes GUI events.

#include "Hid_Thread.h"

#include "HidBackend.h"
#include "LinkState.h"
#include "PacketCipher.h"

#include <QDebug>

#include <algorithm>
#include <vector>

namespace {
constexpr int tokenAttempts = 255;
constexpr int tokenRetryMs = 8;
constexpr int reportGapMs = 8;
constexpr int settleStepMs = 64;

void debugText(const char *text) { qDebug().noquote() << QString::fromLatin1(text); }
}  // namespace

uchar Hid_Thread::hidCS(uchar *cmd) { return blockChecksum(cmd); }

void Hid_Thread::USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[])
{
    PacketCipher::encipher(FIFOBuf, SecrecyCode);
}

void Hid_Thread::USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[])
{
    PacketCipher::decipher(FIFOBuf, SecrecyCode);
}

bool Hid_Thread::acquireLink()
{
    // The queue runs one transfer at a time, so the token is only ever held
    // here by a transfer that did not give it back (see clearHidBusy).
    for (int attempt = 0; attempt < tokenAttempts; ++attempt) {
        bool idle = true;
        if (commandIdle.compare_exchange_strong(idle, false))
            return true;
        QThread::msleep(tokenRetryMs);
    }
    return false;
}

bool Hid_Thread::waitForTransfers(int timeoutMs) const
{
    return queue->waitIdle(timeoutMs);
}

int Hid_Thread::pendingTransfers() const
{
    return queue->pending();
}

void Hid_Thread::settlePause()
{
    QThread::msleep(settleStepMs);
    QThread::msleep(settleStepMs);
}

void Hid_Thread::putBlock(const CommandPacket &packet)
{
    reportOut = packet.report();
}

bool Hid_Thread::failTransfer()
{
    closeCommandInterface();
    commandIdle = true;
    return false;
}

bool Hid_Thread::openAndSendBlock(int len, int &reportLength)
{
    DeviceSlot slot;
    if (!currentSlot(slot) || !openCommandInterface(curDeviceIndex))
        return failTransfer();
    reportLength = slot.reportLength;
    if (len > 0 && reportLength <= 0) {
        debugText("Device table: no report length");
        return failTransfer();
    }
    if (isEncode)
        USBDataEncryption(reportOut.data() + 1, SecrecyCode);

    HidHandle *handle = openCommandInterface(curDeviceIndex);
    if (!handle || hid->sendFeatureReport(handle, reportOut.data(), reportOut.size()) < 0)
        return failTransfer();
    return true;
}

bool Hid_Thread::sendCommand(int len, bool settle)
{
    int reportLength = 0;
    if (!openAndSendBlock(len, reportLength))
        return false;
    if (settle)
        settlePause();
    if (len <= 0) {
        closeCommandInterface();
        commandIdle = true;
        return true;
    }

    len = std::min<int>(len, int(payload.size()));
    const int chunk = std::min(len, reportLength);
    std::vector<uchar> report(size_t(reportLength) + 1);
    for (int offset = 0; offset < len; offset += chunk) {
        std::fill(report.begin(), report.end(), uchar(0));
        const int count = std::min(chunk, len - offset);
        std::copy_n(payload.begin() + offset, count, report.begin() + 1);
        HidHandle *handle = openCommandInterface(curDeviceIndex);
        if (!handle || hid->write(handle, report.data(), report.size()) < 0)
            return failTransfer();
        QThread::msleep(reportGapMs);
    }
    if (settle)
        settlePause();
    closeCommandInterface();
    commandIdle = true;
    return true;
}

bool Hid_Thread::queryCommand(int len)
{
    // No GUI events are processed in a query.
    int reportLength = 0;
    if (!openAndSendBlock(len, reportLength))
        return false;
    // The answer goes to a scratch copy first, so that a short or failed read
    // leaves reportIn as the command prepared it.
    std::array<uchar, 9> answer = reportIn;
    HidHandle *handle = openCommandInterface(curDeviceIndex);
    if (!handle)
        return failTransfer();
    const int got = hid->getFeatureReport(handle, answer.data(), answer.size());
    if (got < 0)
        return failTransfer();
    if (got < int(answer.size())) {
        debugText("Answer of wrong length");
        return failTransfer();
    }
    reportIn = answer;

    if (len <= 0) {
        closeCommandInterface();
        commandIdle = true;
        if (isEncode)
            USBDataDecipher(reportIn.data() + 1, SecrecyCode);
        return true;
    }

    len = std::min<int>(len, int(payload.size()));
    const int chunk = std::min(len, reportLength);
    std::vector<uchar> report(size_t(reportLength) + 1);
    for (int offset = 0; offset < len; offset += chunk) {
        std::fill(report.begin(), report.end(), uchar(0));
        handle = openCommandInterface(curDeviceIndex);
        if (!handle)
            return failTransfer();
        // Bounded, so a mouse that answers the block but never sends its
        // payload cannot freeze the GUI thread.
        const int n = hid->readTimeout(handle, report.data(), report.size(), payloadReadTimeoutMs);
        if (n < 0)
            return failTransfer();
        const int count = std::min(chunk, len - offset);
        if (n == 0) {
            debugText("Payload read timed out");
            return failTransfer();
        }
        if (n < count) {
            debugText("Payload report of wrong length");
            return failTransfer();
        }
        std::copy_n(report.begin(), count, payload.begin() + offset);
    }
    closeCommandInterface();
    commandIdle = true;
    return true;
}
