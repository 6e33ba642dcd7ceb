// One slot per mouse command. Each takes the busy token, fills the block and
// the payload, runs the transfer, and hands answers back through its outputs.
// Transfer failures are not reported to the caller; a dropped command writes
// its failure text to the debug output.

#include "Hid_Thread.h"

#include <QDebug>

#include <algorithm>

namespace {
constexpr int blockPayload = 128;
constexpr int dpiTableLength = 8;
constexpr int colourLength(uchar type) { return type == 2 ? 4 : 24; }
constexpr int ledStepGapMs = 30;
constexpr int afterPlainSendMs = 8;

void failed(const char *text) { qDebug().noquote() << QString::fromLatin1(text); }
}  // namespace

bool Hid_Thread::querySecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    if (!acquireLink()) {
        failed("cmd Failed 00");
        return false;
    }
    putBlock(CommandPacket(0x00, {byte1, byte2, byte3, byte4}));
    reportIn.fill(0);
    const bool ok = queryCommand(0);
    byte1 = reportIn[2];
    byte2 = reportIn[3];
    byte3 = reportIn[4];
    byte4 = reportIn[5];
    return ok;
}

void Hid_Thread::hid_00H_GetSecrecyCode(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    querySecrecyCode(byte1, byte2, byte3, byte4);
}

void Hid_Thread::hidXw4_03H_SetReportRate(uchar rate)
{
    if (!acquireLink())
        return failed("hidXw4_03H_SetReportRate");
    putBlock(CommandPacket(0x03, {0x01, rate}));
    sendCommand(0, true);
}

void Hid_Thread::hidXw4_LEDControl(uchar effect, uchar brightnessSpeed, uchar color)
{
    // One token for both blocks: the first send gives it back, the second
    // block follows without taking it again.
    if (!acquireLink())
        return failed("hidXw4_LEDControl");
    putBlock(CommandPacket(0x10, {effect, uchar(color + 1)}));
    sendCommand(0, true);
    QThread::msleep(ledStepGapMs);
    putBlock(CommandPacket(0x11, {brightnessSpeed}));
    sendCommand(0, true);
}

void Hid_Thread::hid_02H_SetCurrentProfile(uchar profile)
{
    if (!acquireLink())
        return failed("cmd Failed 02");
    putBlock(CommandPacket(0x02, {profile}));
    sendCommand(0, false);
    QThread::msleep(afterPlainSendMs);
}

void Hid_Thread::hidXw4_0CH_setProfile(uchar *src128, uchar profileData)
{
    if (!acquireLink())
        return failed("cmd Failed 0C");
    putBlock(CommandPacket(0x0C, {profileData, blockPayload}));
    std::copy_n(src128, blockPayload, payload.begin());
    sendCommand(blockPayload, true);
}

void Hid_Thread::hidXw4_8CH_readProfile(uchar *src128, uchar profileNo)
{
    if (!acquireLink())
        return failed("cmd Failed 8c");
    putBlock(CommandPacket(0x8C, {profileNo}));
    reportIn.fill(0);
    std::copy_n(src128, blockPayload, payload.begin());
    queryCommand(blockPayload);
    std::copy_n(payload.begin(), blockPayload, src128);
}

void Hid_Thread::hid_03H_SetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    if (!acquireLink())
        return failed("cmd Failed 03");
    putBlock(CommandPacket(0x03, {byte1, byte2, byte3, byte4}));
    sendCommand(0, false);
    QThread::msleep(afterPlainSendMs);
}

void Hid_Thread::hid_04H_SetGunData(uchar par0, uchar par1, uchar par2, uchar par3, uchar par4)
{
    if (!acquireLink())
        return failed("cmd Failed 04");
    putBlock(CommandPacket(0x04, {par0, par1, par2, par3, par4}));
    sendCommand(0, true);
}

void Hid_Thread::hid_0EH_SetXYSensitive(uchar par0, uchar par1)
{
    if (!acquireLink())
        return failed("cmd Failed 0E");
    putBlock(CommandPacket(0x0E, {par0, par1}));
    sendCommand(0, true);
}

void Hid_Thread::hid_81H_GetReportRate(uchar &rate)
{
    if (!acquireLink())
        return failed("cmd Failed");
    putBlock(CommandPacket(0x81, {}));
    reportIn = {0x00, 0x81, rate, 0, 0, 0, 0, 0, 0};
    queryCommand(0);
    rate = reportIn[2];
}

void Hid_Thread::hid_83H_GetKeyboardoption(uchar &byte1, uchar &byte2, uchar &byte3, uchar &byte4)
{
    if (!acquireLink())
        return failed("cmd Failed");
    putBlock(CommandPacket(0x83, {}));
    reportIn = {0x00, 0x83, byte1, byte2, byte3, byte4, 0, 0, 0};
    queryCommand(0);
    byte1 = reportIn[2];
    byte2 = reportIn[3];
    byte3 = reportIn[4];
    byte4 = reportIn[5];
}

void Hid_Thread::hid_0DH_SetRGBLedEffect(uchar effect, uchar option1, uchar option2)
{
    if (!acquireLink())
        return failed("cmd Failed 0D");
    putBlock(CommandPacket(0x0D, {effect, option1, option2}));
    sendCommand(0, true);
}

void Hid_Thread::hid_10H_SetLED8StageColor(uchar type, uchar *src24)
{
    if (!acquireLink())
        return failed("cmd Failed 10");
    const int n = colourLength(type);
    putBlock(CommandPacket(0x10, {type, uchar(n)}));
    std::copy_n(src24, n, payload.begin());
    sendCommand(n, true);
}

void Hid_Thread::hid_11H_SetDPISet(uchar dpiStage, uchar *src8)
{
    if (!acquireLink())
        return failed("cmd Failed 11");
    putBlock(CommandPacket(0x11, {dpiStage, dpiTableLength}));
    std::copy_n(src8, dpiTableLength, payload.begin());
    sendCommand(dpiTableLength, true);
}

void Hid_Thread::hid_0DH_SetKeyMatrix(uchar *src128, uchar index)
{
    if (!acquireLink())
        return failed("hid_0DH_SetKeyMatrix");
    putBlock(CommandPacket(0x0D, {index, blockPayload}));
    std::copy_n(src128, blockPayload, payload.begin());
    sendCommand(blockPayload, true);
}

void Hid_Thread::hid_0FH_SetMacroKey(uchar macroId, uchar *src128)
{
    if (!acquireLink())
        return failed("hid_0FH_SetMacroKey");
    putBlock(CommandPacket(0x0F, {macroId, blockPayload}));
    std::copy_n(src128, blockPayload, payload.begin());
    sendCommand(blockPayload, true);
}

void Hid_Thread::hid_8BH_GetCurrentDPIStage(uchar &dpiStage)
{
    if (!acquireLink())
        return failed("cmd Failed");
    putBlock(CommandPacket(0x8B, {}));
    reportIn.fill(0);
    queryCommand(0);
    dpiStage = reportIn[2];
}

void Hid_Thread::hid_8DH_GetRGBLedEffect(uchar &effect, uchar &option1, uchar &option2)
{
    if (!acquireLink())
        return failed("cmd Failed");
    putBlock(CommandPacket(0x8D, {}));
    reportIn.fill(0);
    queryCommand(0);
    effect = reportIn[2];
    option1 = reportIn[3];
    option2 = reportIn[4];
}

void Hid_Thread::hid_90H_GetLED8StageColor(uchar type, uchar *src24)
{
    if (!acquireLink())
        return failed("cmd Failed");
    const int n = colourLength(type);
    putBlock(CommandPacket(0x90, {type}));
    reportIn.fill(0);
    std::copy_n(src24, n, payload.begin());
    queryCommand(n);
    std::copy_n(payload.begin(), n, src24);
}
