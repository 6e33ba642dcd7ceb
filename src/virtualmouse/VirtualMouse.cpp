/*
 * Emulates a mouse's command and event interfaces in memory, for a bus that delivers the host's
 * reports. setFeature checks and deciphers a block, execute applies it to the state in s, and the
 * outcome is a prepared answer for getFeature, input reports queued on the bus, or a pending
 * payload that output gathers and commitPayload stores. One non-recursive mutex guards this shared
 * state, so private helpers such as role, position and execute expect the caller to hold it. The
 * bus lock comes before this mutex when both are taken. The remaining methods let a test set or
 * read the same state directly.
 */
#include "VirtualMouse.h"

#include "MouseProtocol.h"
#include "MouseStateDump.h"
#include "PacketCipher.h"
#include "UsbIds.h"

#include <algorithm>

using namespace MouseProtocol;

namespace {

struct MouseModel {
    uint16_t vendorId;
    uint16_t productId;
    VirtualInterface command;
    VirtualInterface event;
};

// Both interfaces get the same report length, because the device table holds one length per model.
constexpr MouseModel modelOf(const UsbIds::MouseModelIds &ids)
{
    return {ids.id.vendorId,
            ids.id.productId,
            {ids.commandInterface.usagePage, ids.commandInterface.usage, ids.reportLength},
            {ids.eventInterface.usagePage, ids.eventInterface.usage, ids.reportLength}};
}

// The two models of the device table, as their USB descriptors present them.
const std::array<MouseModel, 2> models{{modelOf(UsbIds::mouseModels[0]), modelOf(UsbIds::mouseModels[1])}};

const uint8_t defaultFirmware[] = "QX4 mouse firmware 1.00";

}  // namespace

// The literal's terminating zero byte is left out of the image, hence the end minus one: the
// default image has 23 bytes, not 24.
VirtualMouse::VirtualMouse(int model)
    : modelIndex(model == 1 ? 1 : 0)
    , image(std::begin(defaultFirmware), std::end(defaultFirmware) - 1)
{
}

int VirtualMouse::reportLength() const { return models[size_t(modelIndex)].command.reportLength; }

void VirtualMouse::showInterfaces(bool command, bool event)
{
    std::lock_guard lock(mutex);
    showCommand = command;
    showEvent = event;
}

// The index depends on what is shown: the event interface is 1 behind the command interface and
// moves to 0 when that one is hidden. This must agree with the order in which interfaces() pushes
// its entries. The caller holds the mutex.
int VirtualMouse::position(Role r) const
{
    if (r == Role::Command)
        return showCommand ? 0 : -1;
    if (r == Role::Event)
        return showEvent ? (showCommand ? 1 : 0) : -1;
    return -1;
}

// Translates an index from the bus back through position, so index 0 means Event when only the
// event interface is shown. The caller holds the mutex.
VirtualMouse::Role VirtualMouse::role(int interface) const
{
    if (interface == position(Role::Command))
        return Role::Command;
    if (interface == position(Role::Event))
        return Role::Event;
    return Role::None;
}

int VirtualMouse::commandInterface() const
{
    std::lock_guard lock(mutex);
    return position(Role::Command);
}

int VirtualMouse::eventInterface() const
{
    std::lock_guard lock(mutex);
    return position(Role::Event);
}

uint16_t VirtualMouse::vendorId() const { return models[size_t(modelIndex)].vendorId; }
uint16_t VirtualMouse::productId() const { return models[size_t(modelIndex)].productId; }

std::vector<VirtualInterface> VirtualMouse::interfaces() const
{
    std::lock_guard lock(mutex);
    std::vector<VirtualInterface> shown;
    if (showCommand)
        shown.push_back(models[size_t(modelIndex)].command);
    if (showEvent)
        shown.push_back(models[size_t(modelIndex)].event);
    return shown;
}

// Works in a fixed order: check the report, decipher, drop leftovers of the previous command,
// check the checksum, execute, queue input. The mutex is held up to the bootloader hook, which
// runs after it is released.
int VirtualMouse::setFeature(int interface, const uint8_t *data, size_t length)
{
    std::function<void(VirtualMouse &)> hook;
    {
        std::lock_guard lock(mutex);
        // The length is tested before data[0] is read and before the block is copied. A report
        // refused here leaves the pending payload and the previous answer as they were.
        if (role(interface) != Role::Command || length != sizeof(FeatureReport) || data[0] != 0x00)
            return -1;
        CommandBlock block;
        std::copy_n(data + 1, block.size(), block.begin());
        // Deciphering overwrites block in place, so the bytes as received are kept for the
        // plain-challenge test below.
        const CommandBlock sent = block;
        if (cipherOn) {
            PacketCipher::decipher(block.data(), cipherCode.data());
            // A host that does not know the code yet asks with a plain
            // challenge; it is answered like any challenge, enciphered, which
            // is how the host learns that the cipher is on.
            if (!blockChecksumValid(block) && sent[0] == Challenge && blockChecksumValid(sent))
                block = sent;
        }

        // This comes before the checksum test, so a block with a wrong checksum also cancels an
        // unfinished payload and the old answer. It also comes before execute, which may set
        // either of them anew.
        pending.reset();
        answer.reset();
        // The bus pointer is null while the mouse is unplugged; a direct call then still changes
        // the state but queues nothing.
        if (VirtualHidBus *host = bus)
            host->clearInput(this, interface);

        if (!blockChecksumValid(block)) {
            ++rejected;
            return int(length);
        }
        // Recorded before execution and for unknown opcodes too, so lastBlock shows what arrived
        // even if it had no effect.
        lastBlocks[block[0]] = block;
        Reaction reaction = execute(block);
        // Only SlowAnswer delays the payload reports. Under StalledAnswer they are queued at once,
        // although the feature read fails.
        const int delay = activeFault == MouseFault::SlowAnswer ? faultMs : 0;
        if (VirtualHidBus *host = bus)
            for (auto &report : reaction.inputReports)
                host->pushInput(this, interface, std::move(report), delay);
        // The callback is copied here and called after the inner scope ends. It receives this
        // mouse and may call methods that lock the mutex, which would deadlock if it were still
        // held.
        if (reaction.enterBootloader)
            hook = onBootloaderEntry;
    }
    if (hook)
        hook(*this);
    return int(length);
}

// The block is taken by value because enciphering changes it in place. It is enciphered once,
// here, so repeated reads return identical bytes and a later setCipher does not alter an answer
// already prepared.
void VirtualMouse::prepareAnswer(CommandBlock block, bool encipher)
{
    if (encipher && cipherOn)
        PacketCipher::encipher(block.data(), cipherCode.data());
    answer = block;
}

// Splits the data into reports of the model's length, then lets the active fault damage them. The
// separate stall flag is not looked at here; execute tests it before calling.
std::vector<std::vector<uint8_t>> VirtualMouse::payloadReports(const uint8_t *data, size_t size) const
{
    std::vector<std::vector<uint8_t>> reports = inputReports(data, size, size_t(reportLength()));
    switch (activeFault) {
    case MouseFault::NoPayload:
        reports.clear();
        break;
    case MouseFault::ShortReports:
        for (auto &r : reports)
            r.resize(r.size() / 2);
        break;
    case MouseFault::LongReports:
        for (auto &r : reports)
            r.resize(r.size() + 16, 0xEE);
        break;
    case MouseFault::DroppedReports: {
        std::vector<std::vector<uint8_t>> kept;
        // Keeps indexes 0, 2, 4 and so on: of five reports three arrive, and a payload that fits
        // one report is not affected.
        for (size_t n = 0; n < reports.size(); n += 2)
            kept.push_back(std::move(reports[n]));
        reports = std::move(kept);
        break;
    }
    default:
        break;
    }
    return reports;
}

// Byte 0 selects the command and the bytes after it are its arguments. Setters change s at once,
// queries prepare an answer, and commands with a payload only record in pending what output has to
// collect. The checksum was verified by setFeature, and the mutex is held.
VirtualMouse::Reaction VirtualMouse::execute(const CommandBlock &b)
{
    Reaction reaction;
    switch (b[0]) {
    case Challenge:
        prepareAnswer(challengeEcho(b), true);
        break;
    case SetCurrentProfile:
        s.currentProfile = b[1];
        break;
    case SetKeyboardOption:
        // All four bytes are stored whichever option is named. If the first one is
        // reportRateOption, the second is also the new rate: GetReportRate then answers b[2], as
        // GetKeyboardOption does in its second option byte.
        std::copy_n(b.begin() + 1, 4, s.keyboardOption.begin());
        if (b[1] == reportRateOption)
            s.reportRate = b[2];
        break;
    case SetFireData:
        std::copy_n(b.begin() + 1, 5, s.fireData.begin());
        break;
    case EnterBootloader:
        // Compares bytes 1 to 6 with the entry code. The result is assigned either way, so a wrong
        // code clears an earlier request.
        bootloaderRequested = std::equal(bootloaderEntryCode.begin(), bootloaderEntryCode.end(), b.begin() + 1);
        reaction.enterBootloader = bootloaderRequested;
        break;
    case WriteProfile:
        // The profile number must be checked here, because commitPayload uses it as an array index
        // without another test. When the check fails, nothing is pending and output accepts the
        // payload reports but discards them.
        if (b[2] == fullBlockPayload && b[1] < MouseState::profileCount)
            pending = PendingPayload{WriteProfile, b[1], 128, {}};
        break;
    case KeyMatrixOrRgbEffect:
        // One opcode serves two commands. If b[2] equals fullBlockPayload, b[1] is a page number
        // and 128 bytes follow; otherwise b[1] to b[3] are the effect itself and no payload is
        // awaited.
        if (b[2] == fullBlockPayload)
            pending = PendingPayload{KeyMatrixOrRgbEffect, b[1], 128, {}};
        else
            s.rgbEffect = {b[1], b[2], b[3]};
        break;
    case SetXySensitivity:
        s.xySensitivity = {b[1], b[2]};
        break;
    case WriteMacro:
        if (b[2] == fullBlockPayload)
            pending = PendingPayload{WriteMacro, b[1], 128, {}};
        break;
    case LedColours:
        // The block itself is kept for lightingBlocks() even when b[2] is zero and no payload
        // follows. The payload length comes from b[2], so it can be up to 255 bytes, more than a
        // colour table holds; commitPayload cuts it.
        s.lightingBlocks[0] = b;
        if (b[2] > 0)
            pending = PendingPayload{LedColours, b[1], b[2], {}};
        break;
    case DpiTable:
        s.lightingBlocks[1] = b;
        // Only the exact length starts a transfer, since commitPayload copies a full s.dpiTable
        // without checking how much data came in.
        if (b[2] == dpiTableLength)
            pending = PendingPayload{DpiTable, b[1], dpiTableLength, {}};
        break;
    case GetReportRate:
        prepareAnswer(answerBlock(GetReportRate, {s.reportRate}), true);
        break;
    case GetKeyboardOption: {
        const auto &o = s.keyboardOption;
        prepareAnswer(answerBlock(GetKeyboardOption, {o[0], o[1], o[2], o[3]}), true);
        break;
    }
    case GetBootloaderState:
        prepareAnswer(answerBlock(GetBootloaderState, {uint8_t(bootloaderRequested ? 0xFF : 0x00)}), true);
        break;
    case GetDpiStage:
        prepareAnswer(answerBlock(GetDpiStage, {s.dpiStage}), true);
        break;
    case GetRgbEffect:
        prepareAnswer(answerBlock(GetRgbEffect, {s.rgbEffect[0], s.rgbEffect[1], s.rgbEffect[2]}), true);
        break;
    case ReadProfile: {
        // A profile number the mouse does not have reads as zeros.
        const MouseBlock block = b[1] < MouseState::profileCount ? s.profiles[b[1]] : MouseBlock{};
        prepareAnswer(answerBlock(ReadProfile, {b[1]}), false);
        // The stall flag holds back only the payload; the plain answer block prepared above can
        // still be read.
        if (!stall)
            reaction.inputReports = payloadReports(block.data(), block.size());
        break;
    }
    case ReadLedColours: {
        // Looks the type up with find, because operator[] would add an empty table and a mere read
        // would change the state.
        auto it = s.colourTables.find(b[1]);
        const ColourTable table = it == s.colourTables.end() ? ColourTable{} : it->second;
        prepareAnswer(answerBlock(ReadLedColours, {b[1]}), false);
        if (!stall)
            reaction.inputReports = payloadReports(table.data(), colourTableLength(b[1]));
        break;
    }
    default:
        break;  // unknown opcodes are accepted and do nothing
    }
    return reaction;
}

// Collects payload over several calls until the length announced by the command is reached.
// Reports that pass the check return their full length, even if part or all of their data is
// unused.
int VirtualMouse::output(int interface, const uint8_t *data, size_t length)
{
    std::lock_guard lock(mutex);
    // The empty report is ruled out first: data[0] could not be read, and length - 1 would wrap
    // around to a huge unsigned value.
    if (role(interface) != Role::Command || length < 1 || data[0] != 0x00 || length - 1 > size_t(reportLength()))
        return -1;
    if (!pending)
        return int(length);
    // Never takes more than is missing: with 120 of 128 bytes collected, a report with 16 data
    // bytes contributes 8 and the rest is dropped.
    const size_t take = std::min(pending->expected - pending->data.size(), length - 1);
    pending->data.insert(pending->data.end(), data + 1, data + 1 + take);
    if (pending->data.size() == pending->expected)
        commitPayload();
    return int(length);
}

// Stores the complete payload where the command that announced it points. The caller holds the
// mutex and has made sure that pending has a value.
void VirtualMouse::commitPayload()
{
    const PendingPayload p = std::move(*pending);
    // Moving the contents out does not empty the optional, so it is reset explicitly; otherwise
    // output would go on treating the payload as awaited.
    pending.reset();
    // Starts from zeros, so a payload shorter than a block is padded, and the min below cuts a
    // longer one.
    MouseBlock block{};
    std::copy_n(p.data.begin(), std::min(p.data.size(), block.size()), block.begin());
    switch (p.opcode) {
    case WriteProfile:
        s.profiles[p.index] = block;
        break;
    case KeyMatrixOrRgbEffect:
        s.keyMatrixPages[p.index] = block;
        break;
    case WriteMacro:
        s.macroSlots[p.index] = block;
        break;
    case LedColours: {
        ColourTable &table = s.colourTables[p.index];  // longer payloads keep their first 24 bytes
        // Overwrites only the bytes received: a payload of 6 bytes replaces bytes 0 to 5 and
        // leaves the rest of an earlier table in place.
        std::copy_n(p.data.begin(), std::min(p.data.size(), table.size()), table.begin());
        break;
    }
    case DpiTable:
        std::copy_n(p.data.begin(), s.dpiTable.size(), s.dpiTable.begin());
        break;
    default:
        break;
    }
}

// Without a prepared answer the mouse returns its cleared answer buffer:
// report ID 0 and eight zero bytes (see the header).
int VirtualMouse::getFeature(int interface, uint8_t *data, size_t length)
{
    std::lock_guard lock(mutex);
    if (role(interface) != Role::Command || length < 1 || data[0] != 0x00)
        return -1;
    if (activeFault == MouseFault::StalledAnswer)
        return -1;  // the host's wait ran out (featureAnswerDelayMs)
    FeatureReport report{};
    // The answer is copied, not consumed, which is why a second read returns the same bytes. The
    // copy starts at index 1, behind the report ID.
    if (answer)
        std::copy(answer->begin(), answer->end(), report.begin() + 1);
    // Either switch shortens the read to the report ID and four block bytes. The host's buffer
    // still limits it: with a length of 9 it gets 5 bytes, with a length of 3 only 3.
    const bool cut = shortAnswers || activeFault == MouseFault::ShortReports;
    const size_t n = std::min(length, cut ? size_t(5) : report.size());
    std::copy_n(report.begin(), n, data);
    return int(n);
}

void VirtualMouse::setCipher(bool on, std::array<uint8_t, 6> code)
{
    std::lock_guard lock(mutex);
    cipherOn = on;
    // Clearing first keeps bytes 0 and 7 at zero, as the six code bytes fill only 1 to 6.
    cipherCode = {};
    std::copy(code.begin(), code.end(), cipherCode.begin() + 1);
}

int VirtualMouse::featureAnswerDelayMs(int interface) const
{
    std::lock_guard lock(mutex);
    if (role(interface) != Role::Command)
        return 0;
    const bool late = activeFault == MouseFault::StalledAnswer || activeFault == MouseFault::SlowAnswer;
    return late ? faultMs : 0;
}

// Replaces the previous fault and its wait, but leaves the flags of stallPayload and shortAnswer
// alone, so injecting None does not switch those off. A negative wait counts as 0.
void VirtualMouse::injectFault(MouseFault fault, int milliseconds)
{
    std::lock_guard lock(mutex);
    activeFault = fault;
    faultMs = std::max(milliseconds, 0);
}

MouseFault VirtualMouse::fault() const
{
    std::lock_guard lock(mutex);
    return activeFault;
}

namespace {
// Serves both directions of the name lookup. A new MouseFault needs an entry here and a larger
// array size; without an entry, faultName returns "?" for it.
const std::array<std::pair<MouseFault, const char *>, 7> faultNames{{
    {MouseFault::None, "none"},
    {MouseFault::StalledAnswer, "stall"},
    {MouseFault::NoPayload, "no-payload"},
    {MouseFault::ShortReports, "short"},
    {MouseFault::LongReports, "long"},
    {MouseFault::DroppedReports, "drop"},
    {MouseFault::SlowAnswer, "slow"},
}};
}  // namespace

// The match is exact, including case; any other text gives no value.
std::optional<MouseFault> VirtualMouse::faultNamed(const std::string &name)
{
    for (const auto &[fault, text] : faultNames)
        if (name == text)
            return fault;
    return std::nullopt;
}

std::string VirtualMouse::faultName(MouseFault fault)
{
    for (const auto &[f, text] : faultNames)
        if (f == fault)
            return text;
    return "?";
}

// The stage changes even when the event interface is hidden or the mouse is unplugged; only the
// report is left out then. Active faults do not affect this report.
void VirtualMouse::pressDpiButton(uint8_t stage)
{
    VirtualHidBus *target = nullptr;
    int interface = -1;
    {
        std::lock_guard lock(mutex);
        s.dpiStage = stage;
        target = bus;
        interface = position(Role::Event);
    }
    // Outside the mouse's lock: the bus takes its own lock first when it calls
    // the mouse, so the mouse never waits for the bus while holding its lock.
    if (target && interface >= 0)
        target->pushInput(this, interface, {0x06, 0x07, 0x00, stage});
}

void VirtualMouse::stallPayload(bool on)
{
    std::lock_guard lock(mutex);
    stall = on;
}

void VirtualMouse::shortAnswer(bool on)
{
    std::lock_guard lock(mutex);
    shortAnswers = on;
}

bool VirtualMouse::bootloaderEntryRequested() const
{
    std::lock_guard lock(mutex);
    return bootloaderRequested;
}

std::vector<uint8_t> VirtualMouse::firmware() const
{
    std::lock_guard lock(mutex);
    return image;
}

void VirtualMouse::setFirmware(std::vector<uint8_t> newImage)
{
    std::lock_guard lock(mutex);
    image = std::move(newImage);
}

int VirtualMouse::rejectedBlocks() const
{
    std::lock_guard lock(mutex);
    return rejected;
}

std::optional<CommandBlock> VirtualMouse::lastBlock(uint8_t opcode) const
{
    std::lock_guard lock(mutex);
    auto it = lastBlocks.find(opcode);
    return it == lastBlocks.end() ? std::nullopt : std::optional(it->second);
}

// Returns a copy made under the lock, so the caller can examine it while the bus goes on changing
// the mouse. The part getters below work the same way.
MouseState VirtualMouse::state() const
{
    return locked([](const MouseState &st) { return st; });
}

// Replaces only the MouseState. Cipher, faults, firmware image, counters, a pending payload and a
// prepared answer stay, so a query answered before this call still reads the old value.
void VirtualMouse::setState(const MouseState &state)
{
    modify([&](MouseState &st) { st = state; });
}

MouseBlock VirtualMouse::profileBlock(int number) const
{
    return locked([number](const MouseState &st) {
        return number >= 0 && number < MouseState::profileCount ? st.profiles[size_t(number)] : MouseBlock{};
    });
}

// A number out of range is ignored without notice; the test precedes the cast, which would turn a
// negative number into a huge index.
void VirtualMouse::setProfileBlock(int number, const MouseBlock &block)
{
    modify([&](MouseState &st) {
        if (number >= 0 && number < MouseState::profileCount)
            st.profiles[size_t(number)] = block;
    });
}

std::optional<MouseBlock> VirtualMouse::keyMatrixPage(uint8_t page) const
{
    return locked([page](const MouseState &st) {
        auto it = st.keyMatrixPages.find(page);
        return it == st.keyMatrixPages.end() ? std::nullopt : std::optional(it->second);
    });
}

void VirtualMouse::setKeyMatrixPage(uint8_t page, const MouseBlock &block)
{
    modify([&](MouseState &st) { st.keyMatrixPages[page] = block; });
}

std::optional<MouseBlock> VirtualMouse::macroSlot(uint8_t slot) const
{
    return locked([slot](const MouseState &st) {
        auto it = st.macroSlots.find(slot);
        return it == st.macroSlots.end() ? std::nullopt : std::optional(it->second);
    });
}

void VirtualMouse::setMacroSlot(uint8_t slot, const MouseBlock &block)
{
    modify([&](MouseState &st) { st.macroSlots[slot] = block; });
}

ColourTable VirtualMouse::colourTable(uint8_t type) const
{
    return locked([type](const MouseState &st) {
        auto it = st.colourTables.find(type);
        return it == st.colourTables.end() ? ColourTable{} : it->second;
    });
}

void VirtualMouse::setColourTable(uint8_t type, const ColourTable &table)
{
    modify([&](MouseState &st) { st.colourTables[type] = table; });
}

std::array<uint8_t, 8> VirtualMouse::dpiTable() const
{
    return locked([](const MouseState &st) { return st.dpiTable; });
}

void VirtualMouse::setDpiTable(const std::array<uint8_t, 8> &table)
{
    modify([&](MouseState &st) { st.dpiTable = table; });
}

uint8_t VirtualMouse::reportRate() const
{
    return locked([](const MouseState &st) { return st.reportRate; });
}

// Leaves keyboardOption unchanged, unlike the SetKeyboardOption command, which can set both.
void VirtualMouse::setReportRate(uint8_t rate)
{
    modify([&](MouseState &st) { st.reportRate = rate; });
}

std::array<uint8_t, 4> VirtualMouse::keyboardOption() const
{
    return locked([](const MouseState &st) { return st.keyboardOption; });
}

void VirtualMouse::setKeyboardOption(const std::array<uint8_t, 4> &option)
{
    modify([&](MouseState &st) { st.keyboardOption = option; });
}

uint8_t VirtualMouse::dpiStage() const
{
    return locked([](const MouseState &st) { return st.dpiStage; });
}

// Changes the stage silently; use pressDpiButton when the host should also receive the event
// report.
void VirtualMouse::setDpiStage(uint8_t stage)
{
    modify([&](MouseState &st) { st.dpiStage = stage; });
}

uint8_t VirtualMouse::currentProfile() const
{
    return locked([](const MouseState &st) { return st.currentProfile; });
}

void VirtualMouse::setCurrentProfile(uint8_t profile)
{
    modify([&](MouseState &st) { st.currentProfile = profile; });
}

std::array<uint8_t, 5> VirtualMouse::fireData() const
{
    return locked([](const MouseState &st) { return st.fireData; });
}

void VirtualMouse::setFireData(const std::array<uint8_t, 5> &data)
{
    modify([&](MouseState &st) { st.fireData = data; });
}

std::array<uint8_t, 2> VirtualMouse::xySensitivity() const
{
    return locked([](const MouseState &st) { return st.xySensitivity; });
}

void VirtualMouse::setXySensitivity(const std::array<uint8_t, 2> &xy)
{
    modify([&](MouseState &st) { st.xySensitivity = xy; });
}

std::array<uint8_t, 3> VirtualMouse::rgbEffect() const
{
    return locked([](const MouseState &st) { return st.rgbEffect; });
}

void VirtualMouse::setRgbEffect(const std::array<uint8_t, 3> &effect)
{
    modify([&](MouseState &st) { st.rgbEffect = effect; });
}

// Element 0 is the last LedColours block and element 1 the last DpiTable block, as execute stored
// them.
std::array<CommandBlock, 2> VirtualMouse::lightingBlocks() const
{
    return locked([](const MouseState &st) { return st.lightingBlocks; });
}

// Holds the mutex for the whole text, so the heading and the tables describe the same moment. It
// reads s directly because state() would lock the mutex a second time.
std::string VirtualMouse::dumpState() const
{
    std::lock_guard lock(mutex);
    const MouseModel &m = models[size_t(modelIndex)];
    std::string text = "model " + std::to_string(modelIndex) + ", vid " + hexWord(m.vendorId) + " pid "
        + hexWord(m.productId) + ", cipher " + (cipherOn ? "on" : "off") + ", rejected blocks "
        + std::to_string(rejected) + ", firmware " + std::to_string(image.size()) + " bytes\n";
    return text + dumpMouseState(s);
}
