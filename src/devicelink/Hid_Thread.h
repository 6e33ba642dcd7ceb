#pragma once
// The device link: finds the mouse's two HID interfaces through the device
// table, moves command blocks and payloads with the busy token and the optional
// cipher, and offers one slot per mouse command. The QThread itself is never
// started: the slots are called on the caller's thread (the GUI thread), and
// every transfer they ask for runs on the link's own transfer queue.

#include "CommandPacket.h"
#include "DeviceTable.h"
#include "HidTransfer.h"
#include "TransferQueue.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QThread>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class HidBackend;
struct HidHandle;
class LinkOwner;

// The transfers themselves (token, framing, chunking, pauses, cipher) are the
// shared HidTransfer engine; this class says which interface is current.
class Hid_Thread : public QThread, public HidTransfer {
    Q_OBJECT
public:
    // backend null: the process-wide backend (hidapi unless another is installed).
    explicit Hid_Thread(HidBackend *backend = nullptr, QObject *parent = nullptr);
    ~Hid_Thread() override;

    LinkOwner *owner = nullptr;
    QList<DeviceSlot> deviceList;
    std::atomic<int32_t> curDeviceIndex{1};
    HidHandle *eventHandle = nullptr;
    std::atomic<bool> watchRunning{false};
    QFuture<void> watchFuture;

    // Device table and matching.
    void matchDevices(const QList<DeviceEntry> &table);
    HidHandle *openCommandInterface(int index);
    HidHandle *openEventInterface(int index);
    void closeEventInterface();

    // Transport (acquireLink, sendCommand, queryCommand, settlePause: HidTransfer).
    // Blocks until every transfer asked for so far has ended; false when
    // they did not within timeoutMs.
    bool waitForTransfers(int timeoutMs = 30000) const;
    // Transfers asked for that have not ended yet.
    int pendingTransfers() const;
    // Whether a write failed or was dropped since the last call; clears it.
    bool takeLostWrites() { return writesLost.exchange(false); }
    // Whether a mouse of the table is listed on the bus (nothing is opened).
    bool mouseListed(const QList<DeviceEntry> &table) const;

    // The device watch: reads the event interface in cycles of at most
    // eventReadTimeoutMs until the mouse is gone or watchRunning is cleared.
    void watchDevice(int index);
    static constexpr int eventReadTimeoutMs = 500;

public slots:
    void swichCurDevice(uint did);
    uchar hidCS(uchar *cmd);
    void chkDeviceIsEnCode();
    void USBDataEncryption(uchar FIFOBuf[], uchar SecrecyCode[]);
    void USBDataDecipher(uchar FIFOBuf[], uchar SecrecyCode[]);
    void hid_00H_GetSecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4);
    void hidXw4_03H_SetReportRate(uchar rate);
    void hidXw4_LEDControl(uchar effect, uchar brightnessSpeed, uchar color);
    void hid_02H_SetCurrentProfile(uchar profile);
    void hidXw4_0CH_setProfile(uchar *src128, uchar profileData);
    void hidXw4_8CH_readProfile(uchar *src128, uchar profileNo);
    void hid_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    void hid_04H_SetGunData(uchar par0, uchar par1, uchar par2, uchar par3, uchar par4);
    void hid_0EH_SetXYSensitive(uchar par0, uchar par1);
    void hid_81H_GetReportRate(uchar &rate);
    void hid_83H_GetKeyboardoption(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4);
    void hid_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2);
    void hid_10H_SetLED8StageColor(uchar type, uchar *src24);
    void hid_11H_SetDPISet(uchar dpiStage, uchar *src8);
    void hid_0DH_SetKeyMatrix(uchar *src128, uchar index);
    void hid_0FH_SetMacroKey(uchar macroId, uchar *src128);
    void hid_8BH_GetCurrentDPIStage(uchar &dpiStage);
    void hid_8DH_GetRGBLedEffect(uchar &effect, uchar &option1, uchar &option2);
    void hid_90H_GetLED8StageColor(uchar type, uchar *src24);

protected:
    HidHandle *reopenCommandInterface() override { return openCommandInterface(curDeviceIndex); }
    int commandReportLength() override;
    const uint8_t *cipherCode() const override;
    void debugText(const char *text) override { linkFailed(text); }

private:
    // Queues a write: takes the token on the queue, or writes failure. The
    // transfer says whether the mouse got everything.
    void postCommand(const char *failure, std::function<bool()> transfer);
    void postBlock(const char *failure, const CommandPacket &packet, bool settle);
    // The payload is copied now, so later changes of src do not travel.
    void postPayloadCommand(const char *failure, const CommandPacket &packet, const uchar *src, int n,
                            bool settle);
    // Runs a query on the queue and waits for it; false when the token could
    // not be had.
    bool runQuery(const char *failure, const std::function<void()> &transfer);
    static void linkFailed(const char *text);

    void startWatch(int index);
    void stopWatch();
    // The secrecy query; false when no exchange with the mouse took place.
    bool querySecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4);
    HidHandle *openInterface(int index, bool command);
    // A copy of the slot at curDeviceIndex; false when the index lies outside deviceList.
    bool currentSlot(DeviceSlot &slot) const;

    // Guards deviceList: the device check replaces it on the GUI thread while
    // the transfer queue and the watch task read and clear its paths.
    mutable QMutex slotMutex;
    std::atomic<bool> writesLost{false};
    // Last member: it runs queued transfers that use the members above.
    std::unique_ptr<TransferQueue> queue;
};
