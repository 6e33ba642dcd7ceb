// The link's side of the transfer machinery. Token, framing, chunking, pauses
// and cipher are the shared HidTransfer engine; the link tells it the current
// slot's command interface, its report length and the process-wide cipher
// state. Every transfer runs on the transfer queue's worker, one at a time;
// nothing in a transfer processes GUI events.

#include "devicelink/Hid_Thread.h"

#include "LinkState.h"
#include "PacketCipher.h"

uchar Hid_Thread::hidCS(uchar *cmd) { return blockChecksum(cmd); }

void Hid_Thread::USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[])
{
    PacketCipher::encipher(FIFOBuf, SecrecyCode);
}

void Hid_Thread::USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[])
{
    PacketCipher::decipher(FIFOBuf, SecrecyCode);
}

bool Hid_Thread::waitForTransfers(int timeoutMs) const
{
    return queue->waitIdle(timeoutMs);
}

int Hid_Thread::pendingTransfers() const
{
    return queue->pending();
}

int Hid_Thread::commandReportLength()
{
    DeviceSlot slot;
    return currentSlot(slot) ? slot.reportLength : 0;
}

const uint8_t *Hid_Thread::cipherCode() const
{
    return isEncode ? SecrecyCode : nullptr;
}
