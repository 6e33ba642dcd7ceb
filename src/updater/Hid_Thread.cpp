#include "Hid_Thread.h"

#include "HidBackend.h"
#include "MouseBootProtocol.h"
#include "PacketCipher.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <vector>

namespace Updater {

namespace {
// The bootloader device the mouse becomes; see the ISP library.
constexpr LinkEntry bootloaderEntry{0x1209, 0x0003, 0xFF00, 0x0020, 64};
constexpr LinkEntry mouseEntryTemplate{0, 0, 0xFF00, 0xFF00, 32};
constexpr int acquireAttempts = 255;
constexpr unsigned long acquireWaitMs = 8;
constexpr unsigned long payloadGapMs = 8;
}  // namespace

Hid_Thread::Hid_Thread(HidBackend *backend, QObject *parent)
    : QThread(parent), deviceTable{mouseEntryTemplate, bootloaderEntry}, SecrecyCode(defaultSecrecyCode),
      fixedBackend(backend)
{
}

Hid_Thread::~Hid_Thread() { closeCommandInterface(); }

HidBackend &Hid_Thread::hid() const { return fixedBackend ? *fixedBackend : HidBackend::instance(); }

void Hid_Thread::setMouseIds(uint16_t vid, uint16_t pid)
{
    deviceTable[mouseDevice].vid = vid;
    deviceTable[mouseDevice].pid = pid;
}

int Hid_Thread::matchDevices()
{
    QList<LinkSlot> list;
    int result = noDevice;
    for (int i = 0; i < int(deviceTable.size()); ++i) {
        const LinkEntry &entry = deviceTable[size_t(i)];
        list.append({i, entry.reportLength, {}});
        // An entry without IDs (no image read) would match every device.
        if (entry.vid == 0 && entry.pid == 0)
            continue;
        for (const HidInterfaceInfo &info : hid().enumerate(entry.vid, entry.pid)) {
            if (info.usagePage == entry.usagePage && info.usage == entry.usage) {
                list[i].path = QString::fromStdString(info.path);
                result = i;
                break;
            }
        }
    }
    deviceList = list;
    return result;
}

LinkSlot *Hid_Thread::currentSlot()
{
    if (curDeviceIndex < 0 || curDeviceIndex >= deviceList.size())
        return nullptr;
    return &deviceList[curDeviceIndex];
}

HidHandle *Hid_Thread::openCommandInterface()
{
    LinkSlot *slot = currentSlot();
    if (!slot || slot->path.isEmpty())
        return nullptr;
    closeCommandInterface();
    commandHandle = hid().openPath(slot->path.toLocal8Bit().toStdString());
    if (!commandHandle) {
        // Not retried until the next match finds it again.
        slot->path.clear();
        return nullptr;
    }
    if (hid().setNonblocking(commandHandle, 0) < 0) {
        closeCommandInterface();
        return nullptr;
    }
    return commandHandle;
}

void Hid_Thread::closeCommandInterface()
{
    if (commandHandle) {
        hid().close(commandHandle);
        commandHandle = nullptr;
    }
}

bool Hid_Thread::finishTransfer(bool result)
{
    closeCommandInterface();
    commandIdle = true;
    return result;
}

void Hid_Thread::putBlock(const CommandPacket &packet)
{
    reportOut = packet.report();
}

bool Hid_Thread::acquireLink()
{
    for (int attempt = 0; attempt < acquireAttempts; ++attempt) {
        if (commandIdle) {
            commandIdle = false;
            return true;
        }
        QThread::msleep(acquireWaitMs);
        QCoreApplication::processEvents();
    }
    return false;
}

void Hid_Thread::settlePause()
{
    QThread::msleep(64);
    QThread::msleep(64);
}

bool Hid_Thread::openAndSendBlock(int len)
{
    if (len < 0 || len > int(payload.size()))
        return finishTransfer(false);
    if (!openCommandInterface())
        return finishTransfer(false);
    if (isEncode)
        USBDataEncryption(reportOut.data() + 1, SecrecyCode.data());
    if (!openCommandInterface() || hid().sendFeatureReport(commandHandle, reportOut.data(), reportOut.size()) < 0)
        return finishTransfer(false);
    return true;
}

bool Hid_Thread::sendCommand(int len, bool settle)
{
    if (!openAndSendBlock(len))
        return false;
    if (settle)
        settlePause();
    if (len == 0)
        return finishTransfer(true);

    const int reportLength = currentSlot()->reportLength;
    const int chunk = std::min(len, reportLength);
    std::vector<uchar> report(size_t(reportLength) + 1, 0);
    for (int offset = 0; offset < len; offset += chunk) {
        report[0] = 0x00;
        const int n = std::min(chunk, len - offset);
        std::copy_n(payload.begin() + offset, n, report.begin() + 1);
        if (!openCommandInterface() || hid().write(commandHandle, report.data(), report.size()) < 0)
            return finishTransfer(false);
        QThread::msleep(payloadGapMs);
    }
    if (settle)
        settlePause();
    return finishTransfer(true);
}

bool Hid_Thread::queryCommand(int len)
{
    if (!openAndSendBlock(len))
        return false;
    if (!openCommandInterface() || hid().getFeatureReport(commandHandle, reportIn.data(), reportIn.size()) < 0)
        return finishTransfer(false);
    if (len == 0) {
        finishTransfer(true);
        if (isEncode)
            USBDataDecipher(reportIn.data() + 1, SecrecyCode.data());
        return true;
    }

    const int reportLength = currentSlot()->reportLength;
    const int chunk = std::min(len, reportLength);
    std::vector<uchar> report(size_t(reportLength) + 1);
    for (int offset = 0; offset < len; offset += chunk) {
        std::fill(report.begin(), report.end(), 0);
        if (!openCommandInterface())
            return finishTransfer(false);
        // A mouse that answers the block but never sends the payload must not
        // hold the GUI thread: a read that times out fails the transfer.
        if (hid().readTimeout(commandHandle, report.data(), report.size(), payloadReadTimeoutMs) <= 0)
            return finishTransfer(false);
        const int n = std::min(chunk, len - offset);
        std::copy_n(report.begin(), n, payload.begin() + offset);
    }
    return finishTransfer(true);
}

uchar Hid_Thread::hidCS(uchar *cmd) { return blockChecksum(cmd); }

void Hid_Thread::USBDataEncryption(uchar FIFOBuf[], uchar code[]) { PacketCipher::encipher(FIFOBuf, code); }

void Hid_Thread::USBDataDecipher(uchar FIFOBuf[], uchar code[]) { PacketCipher::decipher(FIFOBuf, code); }

bool Hid_Thread::readSecrecyCode()
{
    // The query itself always goes out plain: it is how the cipher is found
    // out, and a code learnt earlier must not garble the answer.
    isEncode = false;
    putBlock(secrecyQuery());
    reportIn.fill(0);
    queryCommand(0);
    CommandBlock answer;
    std::copy_n(reportIn.begin() + 1, 8, answer.begin());
    if (!answerIsEnciphered(answer)) {
        isEncode = false;
        return true;
    }
    SecrecyCode = deriveSecrecyCode(answer);
    isEncode = true;
    return true;
}

bool Hid_Thread::enterBootLoader()
{
    if (!acquireLink()) {
        qDebug("enterBootLoader fail");
        return false;
    }
    if (curDeviceIndex == bootloaderDevice) {
        commandIdle = true;
        return true;
    }
    putBlock(enterBootloaderRequest());
    if (!sendCommand(0, true))
        return false;  // the request never reached the mouse
    QThread::msleep(30);
    if (!acquireLink()) {
        qDebug("cmd Failed");
        return false;
    }
    putBlock(bootloaderStatusQuery());
    reportIn = reportOut;
    if (!queryCommand(0))
        return false;
    // reportIn[0] is the report ID: byte 1 of the answer block follows the opcode.
    return reportIn[2] == bootloaderAccepted;
}

}  // namespace Updater
