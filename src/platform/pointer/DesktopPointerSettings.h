#pragma once
// Pointer settings of a Linux desktop: speed and double-click time through the
// GSettings schema "org.gnome.desktop.peripherals.mouse", the mouse parameters
// through the X server's pointer control. Of the common desktops only KDE
// Plasma has a wheel-lines setting (kdeglobals); elsewhere that call fails.

#include "PointerSettings.h"

class DesktopPointerSettings final : public PointerSettings {
public:
    static constexpr const char *schemaId = "org.gnome.desktop.peripherals.mouse";

    bool getMouseParameters(MouseParameters &parameters) override;
    bool setMouseParameters(const MouseParameters &parameters) override;
    bool setMouseSpeed(int speed) override;
    bool setWheelScrollLines(unsigned lines) override;
    bool hasWheelScrollLines() override;
    bool setDoubleClickTime(unsigned milliseconds) override;

    // The schema's "speed" (-1 to 1) for a speed of 1 to 20, linear, clamped.
    static double gsettingsSpeed(int speed);
};
