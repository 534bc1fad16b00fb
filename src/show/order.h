#pragma once

#include <cstdint>
#include <vector>

#include "show/key_source.h"

/// Sorts units by ascending key; equal keys keep their relative order (lower unit first).
/// Same result as the pass-by-pass exchange sort over the first `count` entries, in O(n log n).
void KeySort(std::vector<std::int32_t>& keys, std::vector<std::int32_t>& units, std::int32_t count);

/// Single mode: every picture a unit of its own; with title, picture 0 stays first.
/// Draws n keys in ascending unit order, also the one the title leaves out of the sort.
void MakeOrder(std::int32_t n, std::vector<std::int32_t>& order, bool title, const KeySource& keys);

/// Pair mode: consecutive pictures move together; with title, picture 0 stays first.
/// Draws one key per pair. Expects n odd with title, even without.
void MakePairOrder(std::int32_t n, std::vector<std::int32_t>& order, bool title, const KeySource& keys);
