#pragma once
// The mouse firmware as the host sees it over HID: a command interface that
// takes command blocks in feature reports and payload in output reports and
// answers queries, and an event interface that reports DPI-button presses.
// Tests drive it through the VirtualHidBus and read its state back here.
//
// Firmware behaviour worth knowing when writing tests against it:
// - Every feature report on the command interface starts afresh: it drops an
//   unfinished payload, the answer of the previous query and any input reports
//   not yet read on the command interface.
// - A block whose checksum is wrong (after deciphering, when the cipher is on)
//   changes nothing and is counted in rejectedBlocks(); the feature report
//   itself still succeeds, as the USB transfer did. One exception: with the
//   cipher on, a plain challenge (0x00 block with a valid checksum as sent) is
//   taken as it is, and its echo goes out enciphered.
// - A feature read answers the last query. When there is none (no query since
//   the last block, a rejected block, or a block that is not a query) the
//   answer is the cleared answer buffer: nine zero bytes, never enciphered.
//   Reading again gives the same answer until the next feature report.
// - Answers of queries without payload are enciphered when the cipher is on;
//   answers of queries with payload (0x8C, 0x90) and all payload are plain.
// - Payload is taken from output reports of report ID 0 as long as a command
//   waits for it, min(remaining, report data) bytes from each, and stored when
//   complete. Output reports nobody waits for are accepted and ignored.
// - Reports with another report ID, oversized output reports, feature reports
//   of another size and any report on the event interface are refused (-1).

#include "MouseCommands.h"
#include "MouseState.h"
#include "VirtualHidBus.h"
#include "VirtualHidDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Misbehaviour of the mouse on its command interface, one at a time, until
// switched off (None):
// - StalledAnswer: a feature read gets no answer; after the time given (the
//   USB time-out of the host) it fails.
// - NoPayload: queries with payload answer their block but send no input reports.
// - ShortReports: feature reads return 5 bytes; payload input reports carry
//   half the report length.
// - LongReports: payload input reports carry 16 bytes beyond the report length.
// - DroppedReports: every second payload input report is lost.
// - SlowAnswer: feature answers and payload input reports come the time given
//   late, and are right.
enum class MouseFault { None, StalledAnswer, NoPayload, ShortReports, LongReports, DroppedReports, SlowAnswer };

class VirtualMouse final : public VirtualHidDevice {
public:
    // Argument bytes of the 0x0A block that sends the mouse to its bootloader
    // (the updater sends the same six bytes).
    static constexpr std::array<uint8_t, 6> bootloaderEntryCode = Protocol::bootloaderEntryCode;

    // model 0 or 1: the first or second model of the device table; other
    // values are taken as model 0.
    explicit VirtualMouse(int model = 0);

    int model() const { return modelIndex; }
    int reportLength() const;

    // Which of the two interfaces the device shows (both by default). The
    // command interface comes first. Change it while unplugged: like a real
    // device, the interface list is only expected to change on re-plugging.
    void showInterfaces(bool command, bool event);
    // Position of each interface in interfaces(), -1 when not shown.
    int commandInterface() const;
    int eventInterface() const;

    // VirtualHidDevice
    uint16_t vendorId() const override;
    uint16_t productId() const override;
    std::vector<VirtualInterface> interfaces() const override;
    int setFeature(int interface, const uint8_t *data, size_t length) override;
    int getFeature(int interface, uint8_t *data, size_t length) override;
    int output(int interface, const uint8_t *data, size_t length) override;
    int featureAnswerDelayMs(int interface) const override;

    // The packet cipher: when on, blocks are deciphered and answers enciphered
    // with the code (placed in bytes 1 to 6 of the cipher's 8-byte code).
    void setCipher(bool on, std::array<uint8_t, 6> code);

    // The user presses the DPI button: the stage becomes current and the event
    // report 06 07 00 stage is queued on the event interface.
    void pressDpiButton(uint8_t stage);

    // Faults. stallPayload: queries with payload answer their block but send
    // no input reports. shortAnswer: feature reads return only 5 bytes.
    void stallPayload(bool on);
    void shortAnswer(bool on);
    // One of the faults above (see MouseFault); milliseconds is the wait of
    // StalledAnswer and SlowAnswer.
    void injectFault(MouseFault fault, int milliseconds = 0);
    // The waits "ctl fault stall" and "ctl fault slow" take when none is given:
    // the USB time-out of a control transfer, and a sluggish device.
    static constexpr int usbTimeoutMs = 5000;
    static constexpr int slowAnswerMs = 200;
    MouseFault fault() const;
    // The fault a name stands for ("none", "stall", "no-payload", "short",
    // "long", "drop", "slow"), and back.
    static std::optional<MouseFault> faultNamed(const std::string &name);
    static std::string faultName(MouseFault fault);

    // Called after an accepted 0x0A block that carries bootloaderEntryCode,
    // outside the mouse's lock but inside the bus call that delivered it.
    std::function<void(VirtualMouse &)> onBootloaderEntry;
    // True from an accepted bootloader-entry block until a 0x0A block with
    // another code; query 0x8A answers 0xFF in byte 1 while it is true.
    bool bootloaderEntryRequested() const;
    // The program image the mouse runs.
    std::vector<uint8_t> firmware() const;
    void setFirmware(std::vector<uint8_t> image);

    // Blocks refused for a wrong checksum, and the last accepted block of
    // each opcode (as received, after deciphering).
    int rejectedBlocks() const;
    std::optional<CommandBlock> lastBlock(uint8_t opcode) const;

    // The whole state at once, and its parts.
    MouseState state() const;
    void setState(const MouseState &state);

    MouseBlock profileBlock(int number) const;  // zeros outside 0 to 4
    void setProfileBlock(int number, const MouseBlock &block);
    std::optional<MouseBlock> keyMatrixPage(uint8_t page) const;
    void setKeyMatrixPage(uint8_t page, const MouseBlock &block);
    std::optional<MouseBlock> macroSlot(uint8_t slot) const;
    void setMacroSlot(uint8_t slot, const MouseBlock &block);
    ColourTable colourTable(uint8_t type) const;  // zeros when never written
    void setColourTable(uint8_t type, const ColourTable &table);
    std::array<uint8_t, 8> dpiTable() const;
    void setDpiTable(const std::array<uint8_t, 8> &table);
    uint8_t reportRate() const;
    void setReportRate(uint8_t rate);
    std::array<uint8_t, 4> keyboardOption() const;
    void setKeyboardOption(const std::array<uint8_t, 4> &option);
    uint8_t dpiStage() const;
    void setDpiStage(uint8_t stage);
    uint8_t currentProfile() const;
    void setCurrentProfile(uint8_t profile);
    std::array<uint8_t, 5> fireData() const;
    void setFireData(const std::array<uint8_t, 5> &data);
    std::array<uint8_t, 2> xySensitivity() const;
    void setXySensitivity(const std::array<uint8_t, 2> &xy);
    std::array<uint8_t, 3> rgbEffect() const;
    void setRgbEffect(const std::array<uint8_t, 3> &effect);
    std::array<CommandBlock, 2> lightingBlocks() const;

    // The state as text, one table per block of hexadecimal lines.
    std::string dumpState() const;

private:
    enum class Role { Command, Event, None };

    struct PendingPayload {
        uint8_t opcode = 0;
        uint8_t index = 0;  // profile, page, slot or colour type
        size_t expected = 0;
        std::vector<uint8_t> data;
    };

    // What a block makes the firmware do besides changing its state.
    struct Reaction {
        std::vector<std::vector<uint8_t>> inputReports;  // for the command interface
        bool enterBootloader = false;
    };

    Role role(int interface) const;
    int position(Role r) const;
    Reaction execute(const CommandBlock &block);
    void commitPayload();
    void prepareAnswer(CommandBlock answer, bool encipher);
    // Payload as the current fault lets it reach the host.
    std::vector<std::vector<uint8_t>> payloadReports(const uint8_t *data, size_t size) const;

    template <typename F>
    auto locked(F &&f) const
    {
        std::lock_guard lock(mutex);
        return f(s);
    }
    template <typename F>
    void modify(F &&f)
    {
        std::lock_guard lock(mutex);
        f(s);
    }

    const int modelIndex;
    mutable std::mutex mutex;
    MouseState s;
    bool showCommand = true;
    bool showEvent = true;
    bool cipherOn = false;
    std::array<uint8_t, 8> cipherCode{};
    bool stall = false;
    bool shortAnswers = false;
    MouseFault activeFault = MouseFault::None;
    int faultMs = 0;
    bool bootloaderRequested = false;
    std::vector<uint8_t> image;
    int rejected = 0;
    std::map<uint8_t, CommandBlock> lastBlocks;
    std::optional<PendingPayload> pending;
    std::optional<CommandBlock> answer;  // as it goes out (enciphered when due)
};
