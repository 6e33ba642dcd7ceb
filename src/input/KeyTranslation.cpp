/*
 * Turns a scan code and flags into a virtual key and then into a usage.
 */
#include "KeyTranslation.h"

#include "KeyTables.h"

namespace KeyTranslation {

quint8 virtualKeyFor(quint32 scanCode, quint32 flags)
{
    // A plain cast would turn 0x146 into 0x46, the code of another key.
    const quint8 scan = scanCode <= 0xFF ? quint8(scanCode) : 0;
    const bool extended = flags & HookEvent::FlagExtended;
    quint8 vk = KeyTables::virtualKeyFor(KeyTables::scanKey(scan, extended));
    // Scroll Lock shares scan code 0x46, so the extended flag must be tested too.
    if (scan == ScanBreak && extended)
        vk = VkPause;
    else if (scan == ScanSysRq && (flags & HookEvent::FlagAltDown))
        vk = VkPrintScreen;
    return vk;
}

quint8 usageFor(quint32 scanCode, quint32 flags)
{
    const quint8 vk = virtualKeyFor(scanCode, flags);
    return vk == 0 ? 0 : KeyTables::usageFor(vk);
}

}  // namespace KeyTranslation
