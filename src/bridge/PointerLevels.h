#pragma once
// The scene's pointer-setting levels and the desktop values they stand for.
// Levels above the scene's range 0 to 10 are applied as level 10 (they are
// stored as given), so the desktop never receives a speed above 20 or a
// double-click time below 200 ms (or a wrapped-around huge one).

namespace pointerlevels {

inline constexpr unsigned maxLevel = 10;

// 2 x level, but 1 for level 0: 1, 2, 4, ... 20.
inline int mouseSpeed(unsigned level)
{
    const unsigned l = level > maxLevel ? maxLevel : level;
    return l == 0 ? 1 : int(2 * l);
}

// 900 - 70 x level milliseconds: 900 ms at level 0, 200 ms at level 10.
inline unsigned doubleClickTime(unsigned level)
{
    const unsigned l = level > maxLevel ? maxLevel : level;
    return 900 - 70 * l;
}

}  // namespace pointerlevels
