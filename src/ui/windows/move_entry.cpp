/*
 * Finds the index a selected entry swaps with, or nothing.
 */
#include "windows/move_entry.h"

std::optional<int> MoveTarget(int count, int selected, int delta) {
    if (selected < 0 || selected >= count) return std::nullopt;
    // Summed in long long so that a huge delta cannot overflow int.
    const long long target = static_cast<long long>(selected) + delta;
    if (target < 0 || target > count - 1) return std::nullopt;
    return static_cast<int>(target);
}
