#pragma once
// The mouse's bootloader as the host sees it over HID: one interface (usage
// page 0xFF00, usage 0x0020, 64-byte reports) that takes ISP request frames
// in feature reports and answers them in the next feature read. It holds the
// user area of the flash, and it can be told to fail any ISP step.
//
// Behaviour worth knowing when writing tests against it:
// - Requests other than Connect are refused (NotConnected) until a Connect;
//   restart() (a re-plug) ends the connection and forgets the boot target.
// - Program ANDs the bytes into flash, as flash cells only lose bits; Verify
//   answers the CRC-16 of the page as stored. Lock refuses Program and Verify
//   until a page is erased again.
// - SwitchToUser answers Ok only after Execute chose the user program; then
//   onSwitchToUser runs (inside the bus call, outside the device's lock).
// - An injected fault answers the request with status Failed, except for
//   Verify, whose answer then carries a wrong CRC (a page that reads back
//   wrong). Faulted requests change nothing.

#include "IspProtocol.h"
#include "UsbIds.h"
#include "VirtualHidDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;
class VirtualHidBus;
class VirtualMouse;

class VirtualBootloader final : public VirtualHidDevice {
public:
    static constexpr uint16_t vendor = UsbIds::bootloader.vendorId;
    static constexpr uint16_t product = UsbIds::bootloader.productId;

    enum class Step { Connect, Erase, BlankCheck, Program, Verify, Execute, Lock, SwitchToUser, Disconnect };

    VirtualBootloader();

    // VirtualHidDevice
    uint16_t vendorId() const override { return vendor; }
    uint16_t productId() const override { return product; }
    std::vector<VirtualInterface> interfaces() const override;
    int setFeature(int interface, const uint8_t *data, size_t length) override;
    int getFeature(int interface, uint8_t *data, size_t length) override;
    int output(int interface, const uint8_t *data, size_t length) override;

    // A reset of the device: no connection, boot target the bootloader.
    void restart();

    // The user area, and the program it holds: the bytes up to the end of
    // the last write since page 0 was last erased (or the loaded program).
    std::vector<uint8_t> flash() const;
    std::vector<uint8_t> userProgram() const;
    void loadProgram(const std::vector<uint8_t> &program);
    bool locked() const;
    bool connected() const;

    // The n-th request of step from now on fails (once).
    void failStep(Step step, int n = 1);
    void clearFaults();
    // Requests of step received since construction (or resetCounts).
    int requests(Step step) const;
    void resetCounts();

    std::function<void(VirtualBootloader &)> onSwitchToUser;

private:
    Isp::Response handle(const Isp::Request &request, bool &switched);
    bool faulted(Step step);

    mutable std::mutex mutex;
    std::vector<uint8_t> memory;
    size_t programEnd = 0;
    bool isConnected = false;
    bool isLocked = false;
    Isp::BootTarget target = Isp::BootTarget::Bootloader;
    std::optional<Isp::Frame> answer;
    std::map<Step, int> faults;
    std::map<Step, int> counts;
};

// Joins mouse and loader on bus the way the real device behaves: when the
// mouse accepts the bootloader-entry request it leaves the bus and the
// bootloader (holding the mouse's firmware) arrives; when the bootloader
// switches to the user program it leaves and the mouse comes back with the
// new firmware. Each swap happens reenumerationMs later on context's thread
// (through its event loop), and is dropped if context is gone by then.
void connectMouseToBootloader(VirtualHidBus &bus, const std::shared_ptr<VirtualMouse> &mouse,
                              const std::shared_ptr<VirtualBootloader> &loader, QObject *context,
                              int reenumerationMs = 20);
