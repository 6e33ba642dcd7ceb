// One slot per mouse command. A write fills its block and payload from the
// caller's values at once and queues the transfer; a query queues its transfer
// and waits for the answer. Either way the transfer itself runs on the link's
// transfer queue: it takes the busy token, runs, and gives it back. Transfer
// failures are not reported to the caller; a command that cannot get the
// token writes its failure text to the debug output.

#include "devicelink/Hid_Thread.h"

#include "LogCategories.h"
#include "MouseCommands.h"


#include <algorithm>

using namespace Protocol;

namespace {
constexpr int blockPayload = int(blockSize);
constexpr int colourLength(uchar type) { return int(colourTableLength(type)); }
constexpr int ledStepGapMs = 30;
constexpr int afterPlainSendMs = 8;

using Payload = std::array<uchar, blockPayload>;

// Returns a full block whatever n is, with zeros after the first n bytes. n must not exceed
// blockPayload, and src must hold n bytes.
Payload copyPayload(const uchar *src, int n)
{
    Payload data{};
    std::copy_n(src, n, data.begin());
    return data;
}
}  // namespace

void Hid_Thread::linkFailed(const char *text) { qCDebug(lcLink).noquote() << QString::fromLatin1(text); }

// Returns before the transfer runs. The failure text is kept as a bare pointer until then, so it
// must outlive the call, as string literals do.
void Hid_Thread::postCommand(const char *failure, std::function<bool()> transfer)
{
    queue->post([this, failure, transfer = std::move(transfer)] {
        if (!acquireLink()) {
            // A write dropped for want of the token and one that failed under way set the same
            // flag; takeLostWrites reads and clears it.
            writesLost = true;
            return linkFailed(failure);
        }
        if (!transfer())
            writesLost = true;
    });
}

bool Hid_Thread::runQuery(const char *failure, const std::function<void()> &transfer)
{
    bool ran = false;
    // The lambda may capture by reference because run returns after it has ended. The same holds
    // for the queries below, which write straight into their caller's variables.
    queue->run([&] {
        if (!acquireLink())
            return linkFailed(failure);
        ran = true;
        transfer();
    });
    // Tells whether the token was had, not whether the mouse answered; a caller that needs to know
    // that must keep queryCommand's result, as querySecrecyCode does.
    return ran;
}

void Hid_Thread::postPayloadCommand(const char *failure, const CommandPacket &packet, const uchar *src, int n,
                                    bool settle)
{
    // The caller's bytes are copied here, but the shared block and payload are filled on the queue
    // once the token is held. Filling them earlier would let one waiting command overwrite
    // another's data.
    postCommand(failure, [this, packet, n, settle, data = copyPayload(src, n)] {
        putBlock(packet);
        std::copy_n(data.begin(), n, payload.begin());
        return sendCommand(n, settle);
    });
}

void Hid_Thread::postBlock(const char *failure, const CommandPacket &packet, bool settle)
{
    postCommand(failure, [this, packet, settle] {
        putBlock(packet);
        const bool sent = sendCommand(0, settle);
        // A send without settling gets a short fixed pause instead, on the queue's worker, so the
        // caller does not wait for it. The pause follows a failed send too.
        if (!settle)
            QThread::msleep(afterPlainSendMs);
        return sent;
    });
}

// The four bytes are both question and answer. With a busy link they stay as they were; once the
// query has run they are taken from reportIn even if it failed, so check the result before using
// them.
bool Hid_Thread::querySecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    bool ok = false;
    runQuery("cmd Failed 00", [&] {
        putBlock(CommandPacket(Challenge, {byte1, byte2, byte3, byte4}));
        // Cleared so that bytes of an earlier answer cannot pass for this one.
        reportIn.fill(0);
        ok = queryCommand(0);
        byte1 = reportIn[2];
        byte2 = reportIn[3];
        byte3 = reportIn[4];
        byte4 = reportIn[5];
    });
    return ok;
}

void Hid_Thread::hid_00H_GetSecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    // The result is dropped, so callers of this slot see nothing but the bytes.
    querySecrecyCode(byte1, byte2, byte3, byte4);
}

void Hid_Thread::hidXw4_03H_SetReportRate(uchar rate)
{
    // Uses the same command as hid_03H_SetKeyboardoption, with the first byte fixed to
    // reportRateOption and with settling.
    postBlock("hidXw4_03H_SetReportRate", CommandPacket(SetKeyboardOption, {reportRateOption, rate}), true);
}

void Hid_Thread::hidXw4_LEDControl(uchar effect, uchar brightnessSpeed, uchar color)
{
    // One token and one queued transfer for both blocks: nothing can come
    // between them.
    postCommand("hidXw4_LEDControl", [=, this] {
        // The colour is sent one higher than given: 0 goes out as 1, and 255 wraps to 0.
        putBlock(CommandPacket(LedColours, {effect, uchar(color + 1)}));
        const bool first = sendCommand(0, true);
        QThread::msleep(ledStepGapMs);
        putBlock(CommandPacket(DpiTable, {brightnessSpeed}));
        // The send stands before "&& first" so that the second block goes out even when the first
        // failed. The write counts as delivered when both succeeded.
        return sendCommand(0, true) && first;
    });
}

void Hid_Thread::hid_02H_SetCurrentProfile(uchar profile)
{
    postBlock("cmd Failed 02", CommandPacket(SetCurrentProfile, {profile}), false);
}

void Hid_Thread::hidXw4_0CH_setProfile(uchar *src128, uchar profileData)
{
    // src128 must hold blockPayload bytes, since that many are copied before this call returns.
    postPayloadCommand("cmd Failed 0C", CommandPacket(WriteProfile, {profileData, fullBlockPayload}), src128,
                       blockPayload, true);
}

void Hid_Thread::hidXw4_8CH_readProfile(uchar *src128, uchar profileNo)
{
    runQuery("cmd Failed 8c", [&] {
        putBlock(CommandPacket(ReadProfile, {profileNo}));
        reportIn.fill(0);
        // The caller's bytes go into the payload first. Where the query leaves the payload
        // untouched, the copy back returns them and not the leftovers of another transfer.
        std::copy_n(src128, blockPayload, payload.begin());
        queryCommand(blockPayload);
        std::copy_n(payload.begin(), blockPayload, src128);
    });
}

void Hid_Thread::hid_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    postBlock("cmd Failed 03", CommandPacket(SetKeyboardOption, {byte1, byte2, byte3, byte4}), false);
}

void Hid_Thread::hid_04H_SetGunData(uchar par0, uchar par1, uchar par2, uchar par3, uchar par4)
{
    postBlock("cmd Failed 04", CommandPacket(SetFireData, {par0, par1, par2, par3, par4}), true);
}

void Hid_Thread::hid_0EH_SetXYSensitive(uchar par0, uchar par1)
{
    postBlock("cmd Failed 0E", CommandPacket(SetXySensitivity, {par0, par1}), true);
}

void Hid_Thread::hid_81H_GetReportRate(uchar &rate)
{
    runQuery("cmd Failed", [&] {
        putBlock(CommandPacket(GetReportRate, {}));
        // The answer buffer starts with the caller's rate in the place the answer uses, so if
        // nothing overwrites it, rate keeps its value.
        reportIn = {0x00, GetReportRate, rate, 0, 0, 0, 0, 0, 0};
        queryCommand(0);
        rate = reportIn[2];
    });
}

void Hid_Thread::hid_83H_GetKeyboardoption(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    runQuery("cmd Failed", [&] {
        putBlock(CommandPacket(GetKeyboardOption, {}));
        // Preset like the report rate: without an answer in reportIn the four options come back
        // unchanged.
        reportIn = {0x00, GetKeyboardOption, byte1, byte2, byte3, byte4, 0, 0, 0};
        queryCommand(0);
        byte1 = reportIn[2];
        byte2 = reportIn[3];
        byte3 = reportIn[4];
        byte4 = reportIn[5];
    });
}

void Hid_Thread::hid_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2)
{
    // Shares its command with hid_0DH_SetKeyMatrix, but sends the block alone, with no payload.
    postBlock("cmd Failed 0D", CommandPacket(KeyMatrixOrRgbEffect, {effect, option1, option2}), true);
}

void Hid_Thread::hid_10H_SetLED8StageColor(uchar type, uchar *src24)
{
    // The type decides the length, which is used for the copy and also sent in the block. src24
    // must hold at least that many bytes.
    const int n = colourLength(type);
    postPayloadCommand("cmd Failed 10", CommandPacket(LedColours, {type, uchar(n)}), src24, n, true);
}

void Hid_Thread::hid_11H_SetDPISet(uchar dpiStage, uchar *src8)
{
    postPayloadCommand("cmd Failed 11", CommandPacket(DpiTable, {dpiStage, dpiTableLength}), src8, dpiTableLength,
                       true);
}

void Hid_Thread::hid_0DH_SetKeyMatrix(uchar *src128, uchar index)
{
    // The second byte is fullBlockPayload here, where hid_0DH_SetRGBLedEffect puts option1 under
    // the same command.
    postPayloadCommand("hid_0DH_SetKeyMatrix", CommandPacket(KeyMatrixOrRgbEffect, {index, fullBlockPayload}),
                       src128, blockPayload, true);
}

void Hid_Thread::hid_0FH_SetMacroKey(uchar macroId, uchar *src128)
{
    postPayloadCommand("hid_0FH_SetMacroKey", CommandPacket(WriteMacro, {macroId, fullBlockPayload}), src128,
                       blockPayload, true);
}

void Hid_Thread::hid_8BH_GetCurrentDPIStage(uchar &dpiStage)
{
    runQuery("cmd Failed", [&] {
        putBlock(CommandPacket(GetDpiStage, {}));
        // Zeroed, not preset: if no answer arrives in reportIn, the stage reads 0 and the caller's
        // old value is lost.
        reportIn.fill(0);
        queryCommand(0);
        dpiStage = reportIn[2];
    });
}

void Hid_Thread::hid_8DH_GetRGBLedEffect(uchar &effect, uchar &option1, uchar &option2)
{
    runQuery("cmd Failed", [&] {
        putBlock(CommandPacket(GetRgbEffect, {}));
        // As with the DPI stage, an unanswered query sets the three values to 0; a busy link
        // leaves them alone.
        reportIn.fill(0);
        queryCommand(0);
        effect = reportIn[2];
        option1 = reportIn[3];
        option2 = reportIn[4];
    });
}

void Hid_Thread::hid_90H_GetLED8StageColor(uchar type, uchar *src24)
{
    const int n = colourLength(type);
    runQuery("cmd Failed", [&] {
        putBlock(CommandPacket(ReadLedColours, {type}));
        reportIn.fill(0);
        // Presets the payload with the caller's colours for the same reason as in
        // hidXw4_8CH_readProfile; n bytes travel in both directions.
        std::copy_n(src24, n, payload.begin());
        queryCommand(n);
        std::copy_n(payload.begin(), n, src24);
    });
}
