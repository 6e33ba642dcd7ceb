#pragma once
// The desktop's pointer settings that the rate panels apply: mouse parameters
// (two thresholds and the acceleration switch), pointer speed, wheel scroll
// lines and double-click time. Every call reports whether it took effect.

#include <array>

class PointerSettings {
public:
    // threshold 1, threshold 2, acceleration (0 off, otherwise on)
    using MouseParameters = std::array<int, 3>;

    virtual ~PointerSettings() = default;

    virtual bool getMouseParameters(MouseParameters &parameters) = 0;
    virtual bool setMouseParameters(const MouseParameters &parameters) = 0;
    // speed 1 (slowest) to 20 (fastest)
    virtual bool setMouseSpeed(int speed) = 0;
    virtual bool setWheelScrollLines(unsigned lines) = 0;
    // Whether the desktop has a wheel-lines setting that setWheelScrollLines
    // reaches; without one the value only lives in the profile.
    virtual bool hasWheelScrollLines() { return false; }
    virtual bool setDoubleClickTime(unsigned milliseconds) = 0;

    // The settings of the desktop the program runs on.
    static PointerSettings &system();
};
