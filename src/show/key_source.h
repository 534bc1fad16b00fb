#pragma once

#include <cstdint>
#include <functional>

/// Draws one random key, uniform in 0 <= key < 10000.
using KeySource = std::function<std::int32_t()>;

/// The program's own key source, seeded once from the clock so that runs differ.
[[nodiscard]] KeySource MakeClockKeySource();
