#pragma once
// Which usages are down, as far as the reported events tell. A press of a key
// that is already down (an auto-repeat) and a release of a key that is not
// down (its press happened before we were watching) are not news and are not
// passed on.

#include <QtGlobal>

#include <array>

class KeyStateFilter {
public:
    // Records the event; true when it changed the key's state and so is to be reported.
    bool update(quint8 usage, bool isDown)
    {
        if (m_down[usage] == isDown)
            return false;
        m_down[usage] = isDown;
        return true;
    }

    bool isDown(quint8 usage) const { return m_down[usage]; }

private:
    std::array<bool, 256> m_down{};
};
