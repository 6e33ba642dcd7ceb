#pragma once
// The updater's device link: finds the mouse or its bootloader by a built-in
// two-entry table, moves command blocks with the busy token and the optional
// packet cipher, reads the mouse's cipher code and asks it to restart in its
// bootloader. It also carries the update's flow state for the window. The
// thread is never started; everything runs on the caller's (GUI) thread.

#include "CommandPacket.h"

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
    uint16_t vid = 0;
    uint16_t pid = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    int reportLength = 0;
};

struct LinkSlot {
    int index = 0;
    int reportLength = 0;
    QString path;  // empty: not found, or it failed to open
};

class Hid_Thread : public QThread {
    Q_OBJECT
public:
    // backend null: the process-wide backend as it is at each call.
    explicit Hid_Thread(HidBackend *backend = nullptr, QObject *parent = nullptr);
    ~Hid_Thread() override;

    HidHandle *commandHandle = nullptr;
    std::array<uchar, 9> reportOut{};
    std::array<uchar, 9> reportIn{};
    std::array<uchar, 512> payload{};
    QList<LinkSlot> deviceList;
    std::array<LinkEntry, 2> deviceTable;
    std::array<uchar, 8> SecrecyCode;
    bool isEncode = false;
    int32_t curDeviceIndex = noDevice;
    bool autoRestart = false;
    int32_t updateState = -1;
    bool commandIdle = true;

    // Entry 0 takes the mouse's IDs from the image file.
    void setMouseIds(uint16_t vid, uint16_t pid);

    // Rebuilds deviceList; the index of the last entry found, or noDevice.
    int matchDevices();

    bool acquireLink();
    bool sendCommand(int len, bool settle);
    bool queryCommand(int len);
    static void settlePause();
    // How long one payload report of a query may take before the transfer fails.
    static constexpr int payloadReadTimeoutMs = 1000;

    // Learns whether (and with which code) the mouse enciphers; always true.
    bool readSecrecyCode();
    // True once the mouse accepted the restart, or the bootloader is current.
    bool enterBootLoader();

public slots:
    uchar hidCS(uchar *cmd);
    void USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[]);
    void USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[]);

private:
    HidBackend &hid() const;
    void putBlock(const CommandPacket &packet);
    // The slot of curDeviceIndex, or null when there is none.
    LinkSlot *currentSlot();
    HidHandle *openCommandInterface();
    void closeCommandInterface();
    // Ends a transfer: closes the interface, gives the token back.
    bool finishTransfer(bool result);
    // First steps of both transfers: check the length, open the command
    // interface and send the block (enciphered when due). False: the transfer ended.
    bool openAndSendBlock(int len);

    HidBackend *fixedBackend;
};

}  // namespace Updater
