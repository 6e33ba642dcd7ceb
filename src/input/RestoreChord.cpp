/*
 * Follows Shift and Alt through the forwarded keys and restores a hidden window when F12 is
 * pressed while both count as held.
 */
#include "RestoreChord.h"

RestoreChord::RestoreChord(std::function<bool()> isWindowHidden, std::function<void()> restoreWindow)
    : m_isWindowHidden(std::move(isWindowHidden)), m_restoreWindow(std::move(restoreWindow))
{
}

void RestoreChord::watchRestoreKeys(bool isDown, quint8 usage)
{
    switch (usage) {
    case UsageLeftShift:
    case UsageRightShift:
        // Releasing either Shift clears the flag, even with the other one held.
        m_shiftHeld = isDown;
        break;
    case UsageLeftAlt:
    case UsageRightAlt:
        m_altHeld = isDown;
        break;
    // F12 has to come last: pressing Shift or Alt after it does not complete the chord.
    case UsageF12:
        if (isDown && m_shiftHeld && m_altHeld)
            chordPressed();
        break;
    default:
        break;
    }
}

void RestoreChord::chordPressed()
{
    if (m_isWindowHidden())
        m_restoreWindow();
}
