/*
 * Finds the usage of a key code by binary search, which relies on the rows being sorted by key
 * code.
 */
#include "EvdevUsage.h"

#include <algorithm>

namespace EvdevUsage {

quint8 usageFor(quint16 evdevCode)
{
    const std::span<const Row> all = rows();
    // The search stops at the first row not below the code, which may belong to a higher code,
    // hence the equality test.
    const auto it = std::lower_bound(all.begin(), all.end(), evdevCode,
                                     [](const Row &row, quint16 code) { return row.evdevCode < code; });
    return it != all.end() && it->evdevCode == evdevCode ? it->usage : 0;
}

}  // namespace EvdevUsage
