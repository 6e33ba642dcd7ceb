#pragma once
// The updater's device link: finds the mouse or its bootloader by a built-in
// two-entry table, moves command blocks with the busy token and the optional
// packet cipher, reads the mouse's cipher code and asks it to restart in its
// bootloader. It also carries the update's flow state for the window. The
// thread is never started; everything runs on the caller's (GUI) thread.
// The transfers are the shared HidTransfer engine with the updater's own
// cipher state, one path per slot, and the window kept painting (pending
// events processed) while a transfer waits for the token.

#include "CommandPacket.h"
#include "HidTransfer.h"
#include "UsbIds.h"

#include <QList>
#include <QString>
#include <QThread>

#include <array>
#include <cstdint>

class HidBackend;
struct HidHandle;

namespace Updater {

// Index of the device-table entries, and of curDeviceIndex.
inline constexpr int mouseDevice = 0;
inline constexpr int bootloaderDevice = 1;
inline constexpr int noDevice = -1;

struct LinkEntry {
    UsbId device;
    InterfaceUsage usage;
    int reportLength = 0;
};

struct LinkSlot {
    int index = 0;
    int reportLength = 0;
    QString path;  // empty: not found, or it failed to open
};

class Hid_Thread : public QThread, public HidTransfer {
    Q_OBJECT
public:
    // backend null: the process-wide backend as it is at each call.
    explicit Hid_Thread(HidBackend *backend = nullptr, QObject *parent = nullptr);
    ~Hid_Thread() override;

    QList<LinkSlot> deviceList;
    std::array<LinkEntry, 2> deviceTable;
    std::array<uchar, 8> SecrecyCode;
    bool isEncode = false;
    int32_t curDeviceIndex = noDevice;
    bool autoRestart = false;
    int32_t updateState = -1;

    // Entry 0 takes the mouse's IDs from the image file.
    void setMouseIds(uint16_t vid, uint16_t pid);

    // Rebuilds deviceList; the index of the last entry found, or noDevice.
    int matchDevices();

    // Transfers: acquireLink, sendCommand, queryCommand, settlePause (HidTransfer).

    // Learns whether (and with which code) the mouse enciphers; always true.
    bool readSecrecyCode();
    // True once the mouse accepted the restart, or the bootloader is current.
    bool enterBootLoader();

public slots:
    uchar hidCS(uchar *cmd);
    void USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[]);
    void USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[]);

protected:
    HidHandle *reopenCommandInterface() override;
    int commandReportLength() override;
    const uint8_t *cipherCode() const override { return isEncode ? SecrecyCode.data() : nullptr; }
    void waitingForToken() override;
    void debugText(const char *text) override;

private:
    // The slot of curDeviceIndex, or null when there is none.
    LinkSlot *currentSlot();
};

}  // namespace Updater
