#include "updater/Hid_Thread.h"

#include "HidInterfaces.h"
#include "LogCategories.h"
#include "MouseBootProtocol.h"
#include "PacketCipher.h"

#include <QCoreApplication>

#include <algorithm>

namespace Updater {

namespace {
constexpr LinkEntry bootloaderEntry{UsbIds::bootloader, UsbIds::bootloaderInterface, UsbIds::bootloaderReportLength};
// The IDs come from the image file.
constexpr LinkEntry mouseEntryTemplate{{}, UsbIds::mouseCommandInterface, UsbIds::firstModelReportLength};
}  // namespace

Hid_Thread::Hid_Thread(HidBackend *backend, QObject *parent)
    : QThread(parent), HidTransfer(backend), deviceTable{mouseEntryTemplate, bootloaderEntry},
      SecrecyCode(defaultSecrecyCode)
{
}

Hid_Thread::~Hid_Thread() = default;

void Hid_Thread::setMouseIds(uint16_t vid, uint16_t pid)
{
    deviceTable[mouseDevice].device = {vid, pid};
}

int Hid_Thread::matchDevices()
{
    QList<LinkSlot> list;
    int result = noDevice;
    for (int i = 0; i < int(deviceTable.size()); ++i) {
        const LinkEntry &entry = deviceTable[size_t(i)];
        list.append({i, entry.reportLength, {}});
        const std::string path = Hid::findInterface(backend(), entry.device, entry.usage);
        if (!path.empty()) {
            list[i].path = QString::fromStdString(path);
            result = i;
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

HidHandle *Hid_Thread::reopenCommandInterface()
{
    LinkSlot *slot = currentSlot();
    if (!slot || slot->path.isEmpty())
        return nullptr;
    if (!reopen(commandHandle, slot->path.toLocal8Bit().toStdString()))
        slot->path.clear();  // not retried until the next match finds it again
    return commandHandle;
}

int Hid_Thread::commandReportLength()
{
    const LinkSlot *slot = currentSlot();
    return slot ? slot->reportLength : 0;
}

void Hid_Thread::waitingForToken()
{
    // The window keeps painting while a transfer waits for the token.
    QCoreApplication::processEvents();
}

void Hid_Thread::debugText(const char *text) { qCDebug(lcUpdate).noquote() << QString::fromLatin1(text); }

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
        qCDebug(lcUpdate, "enterBootLoader fail");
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
        qCDebug(lcUpdate, "cmd Failed");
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
