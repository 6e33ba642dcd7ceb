#include "MouseButtons.h"

#include "HookEvents.h"

#include <iterator>

namespace {

using namespace HookEvent;

// Rows are found by position, so they must follow message order without gaps; the double-click
// rows with code 0 only hold their places.
constexpr MouseButtonRow kRows[] = {
    {WmLButtonDown, MouseButtons::Left, true},
    {WmLButtonUp, MouseButtons::Left, false},
    {WmLButtonDblClk, 0, false},
    {WmRButtonDown, MouseButtons::Right, true},
    {WmRButtonUp, MouseButtons::Right, false},
    {WmRButtonDblClk, 0, false},
    {WmMButtonDown, MouseButtons::Middle, true},
    {WmMButtonUp, MouseButtons::Middle, false},
};

constexpr quint32 kFirst = WmLButtonDown;
constexpr quint32 kLast = WmMButtonUp;
// This checks the number of rows, not their order.
static_assert(std::size(kRows) == kLast - kFirst + 1);

}  // namespace

namespace MouseButtons {

std::span<const MouseButtonRow> rows()
{
    return kRows;
}

std::optional<MouseButtonRow> forMessage(quint32 message)
{
    if (message < kFirst || message > kLast)
        return std::nullopt;
    // For WmRButtonUp the index is 0x0205 - 0x0201 = 4, the row of the right button's release.
    const MouseButtonRow &row = kRows[message - kFirst];
    if (row.mouseCode == 0)
        return std::nullopt;
    return row;
}

}  // namespace MouseButtons
