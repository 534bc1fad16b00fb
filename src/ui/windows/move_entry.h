#pragma once

#include <optional>

/// Where the selected entry of a list of `count` goes when moved by `delta`: the index it
/// swaps with, or nothing when no entry is selected (`selected` outside 0..count-1) or the
/// move would leave the list.
[[nodiscard]] std::optional<int> MoveTarget(int count, int selected, int delta);
