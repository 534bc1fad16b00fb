#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "show/key_source.h"

namespace {

TEST(ClockKeySource, KeysLieInRangeAndCoverIt) {
    const KeySource keys = MakeClockKeySource();
    std::vector<int> seen(10000, 0);
    for (int i = 0; i < 1'000'000; ++i) {
        const std::int32_t k = keys();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 10000);
        ++seen[static_cast<std::size_t>(k)];
    }
    // Uniform: every value is expected 100 times; none is missing and none is far off.
    EXPECT_GT(*std::min_element(seen.begin(), seen.end()), 40);
    EXPECT_LT(*std::max_element(seen.begin(), seen.end()), 180);
    // Lower and upper halves hold about the same number of draws.
    long low = 0;
    for (int v = 0; v < 5000; ++v) low += seen[static_cast<std::size_t>(v)];
    EXPECT_NEAR(static_cast<double>(low) / 1'000'000.0, 0.5, 0.005);
}

TEST(ClockKeySource, TwoSourcesGiveDifferentSequences) {
    // Two sources stand for two runs: each is seeded from the clock when made.
    const KeySource a = MakeClockKeySource();
    const KeySource b = MakeClockKeySource();
    std::vector<std::int32_t> sa, sb;
    for (int i = 0; i < 32; ++i) {
        sa.push_back(a());
        sb.push_back(b());
    }
    EXPECT_NE(sa, sb);
}

TEST(ClockKeySource, CopiesShareOneSequence) {
    // KeySource is copied freely (std::function); copies continue the same seeded sequence
    // rather than replaying it.
    const KeySource a = MakeClockKeySource();
    const KeySource b = a;
    std::vector<std::int32_t> sa, sb;
    for (int i = 0; i < 32; ++i) sa.push_back(a());
    for (int i = 0; i < 32; ++i) sb.push_back(b());
    EXPECT_NE(sa, sb);
}

}  // namespace
