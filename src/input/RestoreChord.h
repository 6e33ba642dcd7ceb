#pragma once
// The window chord: Shift+Alt+F12 brings the main window back after it was
// hidden to the notification area. Either Shift and either Alt count; Ctrl
// plays no part. The main window forwards every reported key to it while keys
// are watched; the rest of the time a grab of the chord (ChordGrab) reports
// the whole chord at once.

#include <QtGlobal>

#include <functional>

class RestoreChord {
public:
    // isWindowHidden: the window is hidden (a minimised window is not);
    // restoreWindow: shows it normally again.
    RestoreChord(std::function<bool()> isWindowHidden, std::function<void()> restoreWindow);

    void watchRestoreKeys(bool isDown, quint8 usage);
    // The whole chord was pressed: restores the window if it is hidden.
    void chordPressed();

    bool shiftHeld() const { return m_shiftHeld; }
    bool altHeld() const { return m_altHeld; }

    static constexpr quint8 UsageLeftShift = 0xE1;
    static constexpr quint8 UsageRightShift = 0xE5;
    static constexpr quint8 UsageLeftAlt = 0xE2;
    static constexpr quint8 UsageRightAlt = 0xE6;
    static constexpr quint8 UsageF12 = 0x45;

private:
    std::function<bool()> m_isWindowHidden;
    std::function<void()> m_restoreWindow;
    bool m_shiftHeld = false;
    bool m_altHeld = false;
};
