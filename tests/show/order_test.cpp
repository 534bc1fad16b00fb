/*
 * Checks KeySort and the two order builders, MakeOrder and MakePairOrder, against literal versions
 * built on a quadratic neighbour-exchange sort. FixedKeys supplies a set list of keys and counts
 * how many are drawn, so every test can check the number of keys each builder draws as well as the
 * order it gives. With a title, picture 0 stays first. In pair mode, each question index is
 * followed by its answer. Other tests use the clock key source and check only shape: a permutation
 * of 0 to n − 1 with the title and pairs in place. They cover sizes of zero, negative and 100 000,
 * and two sources giving different orders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "show/order.h"
#include "test_support.h"

namespace {

using show_test::FixedKeys;
using Ints = std::vector<std::int32_t>;

// The key sort as passes of neighbour exchanges, written out literally: one pass per j, exchanging neighbours from
// the back while the left key is strictly greater.
void BubbleKeySort(Ints& k, Ints& u, std::int32_t count) {
    // Pass j moves the smallest remaining key down to position j. Swapping only on strictly
    // greater keeps equal keys in their current positions relative to each other. A count of zero
    // or less runs no pass.
    for (std::int32_t j = 0; j < count; ++j) {
        for (std::int32_t i = count - 1; i >= j + 1; --i) {
            if (k[i - 1] > k[i]) {
                std::swap(k[i - 1], k[i]);
                std::swap(u[i - 1], u[i]);
            }
        }
    }
}

// The two builders written out literally over the exchange sort.
void ReferenceMakeOrder(std::int32_t n, Ints& o, bool title, const KeySource& keys) {
    o.resize(n);
    Ints k(n), u(n);
    for (std::int32_t i = 0; i < n; ++i) {
        u[i] = i;
        // One key per picture, n in all, even with a title; the title's extra key is drawn but
        // never sorted.
        k[i] = keys();
    }
    // With a title, units 0 to n − 2 are sorted and then shifted by one to pictures 1 to n − 1.
    // For example, keys {30, 10, 20, 10, 0} sort to units 1, 3, 2, 0, which gives the order {0, 2,
    // 4, 3, 1}.
    const std::int32_t m = title ? n - 1 : n;
    BubbleKeySort(k, u, m);
    if (title) {
        o[0] = 0;
        for (std::int32_t j = 0; j < m; ++j) o[j + 1] = u[j] + 1;
    } else {
        for (std::int32_t j = 0; j < n; ++j) o[j] = u[j];
    }
}

void ReferenceMakePairOrder(std::int32_t n, Ints& o, bool title, const KeySource& keys) {
    o.resize(n);
    Ints k(n), u(n);
    // One key per pair, so with a title n is odd and p = (n − 1) / 2.
    const std::int32_t p = n / 2;
    for (std::int32_t i = 0; i < p; ++i) {
        u[i] = i;
        k[i] = keys();
    }
    BubbleKeySort(k, u, p);
    if (title) {
        o[0] = 0;
        for (std::int32_t l = 0; l < p; ++l) {
            // Pair unit l becomes question 2l + 1 and answer 2l + 2 after the title. For example,
            // keys {2, 1} with n = 5 give {0, 3, 4, 1, 2}.
            o[2 * l + 1] = 2 * u[l] + 1;
            o[2 * l + 2] = 2 * u[l] + 2;
        }
    } else {
        for (std::int32_t l = 0; l < p; ++l) {
            o[2 * l] = 2 * u[l];
            o[2 * l + 1] = 2 * u[l] + 1;
        }
    }
}

// True exactly when the sorted copy reads 0, 1, …, size − 1, so no value repeats, none is missing
// and none is out of range.
bool IsPermutation(const Ints& o) {
    Ints sorted = o;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<std::int32_t>(i)) return false;
    return true;
}

TEST(KeySort, EqualsBubblePassOrderOnRandomKeysFullOfTies) {
    // A fixed seed makes every round, and any failing round number, reproducible.
    std::mt19937 rng(20240601);
    for (int round = 0; round < 5000; ++round) {
        const std::int32_t size = std::uniform_int_distribution<std::int32_t>(0, 120)(rng);
        // Few distinct values make many ties; sometimes the whole key range.
        const std::int32_t range = round % 5 == 0 ? 10000 : 1 + round % 7;
        std::uniform_int_distribution<std::int32_t> key(0, range - 1);
        Ints k(size), u(size);
        for (std::int32_t i = 0; i < size; ++i) {
            k[i] = key(rng);
            // Reversed units check that ties keep their positions, not the lower unit value.
            // Breaking ties by unit value would differ from the reference here.
            u[i] = round % 3 == 0 ? size - 1 - i : i;  // units need not start in order
        }
        // Sometimes only a prefix takes part, as with the title.
        const std::int32_t count =
            size == 0 ? 0 : (round % 4 == 0 ? std::uniform_int_distribution<std::int32_t>(0, size)(rng) : size);
        // Both sorts start from identical copies of the same keys and units.
        Ints k1 = k, u1 = u, k2 = k, u2 = u;
        BubbleKeySort(k1, u1, count);
        KeySort(k2, u2, count);
        ASSERT_EQ(k1, k2) << "round " << round;
        ASSERT_EQ(u1, u2) << "round " << round;
    }
}

TEST(KeySort, EqualKeysKeepTheLowerUnitFirst) {
    // Key 3 sits at units 1, 3 and 4, and key 7 at units 0 and 2, so the stable result lists the
    // units in that order.
    Ints k{7, 3, 7, 3, 3}, u{0, 1, 2, 3, 4};
    KeySort(k, u, 5);
    EXPECT_EQ(k, (Ints{3, 3, 3, 7, 7}));
    EXPECT_EQ(u, (Ints{1, 3, 4, 0, 2}));
}

TEST(KeySort, LeavesEntriesBeyondCountAlone) {
    Ints k{9, 8, 7, 0}, u{0, 1, 2, 3};
    // Only the first three entries are sorted. Key 0 at index 3 stays last, although it is the
    // smallest.
    KeySort(k, u, 3);
    EXPECT_EQ(k, (Ints{7, 8, 9, 0}));
    EXPECT_EQ(u, (Ints{2, 1, 0, 3}));
    KeySort(k, u, 1);
    KeySort(k, u, 0);
    // Counts of 1, 0 and −3 all leave the arrays unchanged, so a negative count acts like zero.
    KeySort(k, u, -3);
    EXPECT_EQ(u, (Ints{2, 1, 0, 3}));
}

struct OrderCase {
    const char* what;
    bool pairs;
    bool title;
    std::int32_t n;
    Ints keys;
    Ints expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.what;
}

class FixedOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FixedOrder, GivesExactOrderAndDrawsExpectedKeys) {
    const OrderCase& c = GetParam();
    FixedKeys keys(c.keys);
    Ints order(13, 77);  // stale content of another length: the builder resizes to n
    if (c.pairs) MakePairOrder(c.n, order, c.title, keys.Source());
    else MakeOrder(c.n, order, c.title, keys.Source());
    EXPECT_EQ(order, c.expected);
    // Each case lists exactly the keys its builder draws: n in single mode, n / 2 in pair mode.
    // "pair n1 title" therefore lists none.
    EXPECT_EQ(keys.Drawn(), c.keys.size()) << "every key of the case is drawn, no more";
}

// Pair example: keys {5, 5, 1} put pair 2 first, then the tied pairs 0 and 1 in place, giving {4,
// 5, 0, 1, 2, 3}.
INSTANTIATE_TEST_SUITE_P(
    Keys, FixedOrder,
    ::testing::Values(
        // Single mode: n keys; with title the last key is drawn but not sorted.
        OrderCase{"single n1", false, false, 1, {5}, {0}}, OrderCase{"single n1 title", false, true, 1, {5}, {0}},
        OrderCase{"single n3", false, false, 3, {2, 1, 0}, {2, 1, 0}},
        OrderCase{"single n5 ties", false, false, 5, {30, 10, 20, 10, 0}, {4, 1, 3, 2, 0}},
        OrderCase{"single n5 title ties", false, true, 5, {30, 10, 20, 10, 0}, {0, 2, 4, 3, 1}},
        OrderCase{"single all equal", false, false, 4, {9, 9, 9, 9}, {0, 1, 2, 3}},
        OrderCase{"single title all equal", false, true, 4, {9, 9, 9, 0}, {0, 1, 2, 3}},
        OrderCase{"single extremes", false, false, 3, {9999, 0, 9999}, {1, 0, 2}},
        // Pair mode: one key per pair.
        OrderCase{"pair n0", true, false, 0, {}, {}}, OrderCase{"pair n1 title", true, true, 1, {}, {0}},
        OrderCase{"pair n4 kept", true, false, 4, {1, 2}, {0, 1, 2, 3}},
        OrderCase{"pair n4 swapped", true, false, 4, {2, 1}, {2, 3, 0, 1}},
        OrderCase{"pair n4 tie", true, false, 4, {3, 3}, {0, 1, 2, 3}},
        OrderCase{"pair n5 title kept", true, true, 5, {1, 2}, {0, 1, 2, 3, 4}},
        OrderCase{"pair n5 title swapped", true, true, 5, {2, 1}, {0, 3, 4, 1, 2}},
        OrderCase{"pair n6 ties", true, false, 6, {5, 5, 1}, {4, 5, 0, 1, 2, 3}},
        OrderCase{"pair n7 title ties", true, true, 7, {5, 5, 1}, {0, 5, 6, 1, 2, 3, 4}},
        OrderCase{"pair n9 title", true, true, 9, {40, 10, 30, 10}, {0, 3, 4, 7, 8, 5, 6, 1, 2}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
        // Non-alphanumeric characters become '_', e.g. "single n5 ties" becomes "single_n5_ties".
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(MakeOrder, EqualsLiteralTranscriptionOnRandomKeys) {
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        // n runs from 1 to 60, the title alternates, and keys come from at most ten values, so
        // ties are common.
        const std::int32_t n = 1 + round % 60;
        const bool title = round % 2 == 1;
        Ints ks(n);
        for (auto& k : ks) k = std::uniform_int_distribution<std::int32_t>(0, round % 9 + 1)(rng);
        // Two sources with the same keys give both builders the same sequence, so their draw
        // counts can be compared as well.
        FixedKeys a(ks), b(ks);
        Ints o1, o2;
        ReferenceMakeOrder(n, o1, title, a.Source());
        MakeOrder(n, o2, title, b.Source());
        ASSERT_EQ(o1, o2) << "n " << n << " title " << title;
        ASSERT_EQ(a.Drawn(), b.Drawn());
    }
}

TEST(MakePairOrder, EqualsLiteralTranscriptionOnRandomKeys) {
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        const bool title = round % 2 == 1;
        const std::int32_t pairs = round % 40;
        // n is odd exactly when there is a title, which is the shape StartShow gives pair mode.
        const std::int32_t n = 2 * pairs + (title ? 1 : 0);
        Ints ks(pairs);
        for (auto& k : ks) k = std::uniform_int_distribution<std::int32_t>(0, round % 5 + 1)(rng);
        FixedKeys a(ks), b(ks);
        Ints o1, o2;
        ReferenceMakePairOrder(n, o1, title, a.Source());
        MakePairOrder(n, o2, title, b.Source());
        ASSERT_EQ(o1, o2) << "n " << n << " title " << title;
        ASSERT_EQ(a.Drawn(), b.Drawn());
    }
}

TEST(MakeOrder, TitleKeepsPictureZeroFirstAndPermutesTheRest) {
    // Clock keys are unpredictable, so only the shape of each order is checked.
    const KeySource keys = MakeClockKeySource();
    for (std::int32_t n = 1; n <= 50; ++n) {
        for (bool title : {false, true}) {
            Ints o;
            MakeOrder(n, o, title, keys);
            ASSERT_EQ(o.size(), static_cast<std::size_t>(n));
            EXPECT_TRUE(IsPermutation(o));
            if (title) {
                EXPECT_EQ(o[0], 0);
            }
        }
    }
}

TEST(MakePairOrder, KeepsPairsTogetherAndPermutes) {
    const KeySource keys = MakeClockKeySource();
    for (std::int32_t pairs = 0; pairs <= 30; ++pairs) {
        for (bool title : {false, true}) {
            const std::int32_t n = 2 * pairs + (title ? 1 : 0);
            Ints o;
            MakePairOrder(n, o, title, keys);
            ASSERT_EQ(o.size(), static_cast<std::size_t>(n));
            EXPECT_TRUE(IsPermutation(o));
            // first is the index where the pairs begin: 1 after a title, 0 otherwise.
            const std::int32_t first = title ? 1 : 0;
            if (title) {
                EXPECT_EQ(o[0], 0);
            }
            for (std::int32_t l = 0; l < pairs; ++l) {
                const std::int32_t q = o[first + 2 * l];
                // An even offset from first means q was a question's place before shuffling.
                EXPECT_EQ((q - first) % 2, 0) << "a question starts each pair";
                EXPECT_EQ(o[first + 2 * l + 1], q + 1) << "its answer follows";
            }
        }
    }
}

TEST(MakePairOrder, OutsideThePreconditionStillAPermutation) {
    // Not reached from StartShow; must stay inside the list nonetheless.
    const KeySource keys = MakeClockKeySource();
    // This range includes odd n without a title and even n with one, where the pictures do not
    // split evenly into pairs.
    for (std::int32_t n = 1; n <= 20; ++n) {
        for (bool title : {false, true}) {
            Ints o;
            MakePairOrder(n, o, title, keys);
            ASSERT_EQ(o.size(), static_cast<std::size_t>(n));
            EXPECT_TRUE(IsPermutation(o)) << "n " << n << " title " << title;
        }
    }
}

TEST(MakeOrder, ZeroOrNegativeGivesEmptyOrder) {
    FixedKeys keys({});
    Ints o{1, 2, 3};
    MakeOrder(0, o, false, keys.Source());
    EXPECT_TRUE(o.empty());
    o = {1};
    MakeOrder(0, o, true, keys.Source());
    EXPECT_TRUE(o.empty());
    o = {1};
    MakePairOrder(-2, o, false, keys.Source());
    EXPECT_TRUE(o.empty());
    // Neither builder draws a key when n is zero or less.
    EXPECT_EQ(keys.Drawn(), 0u);
}

TEST(MakeOrder, HundredThousandPictures) {
    // Must be quick (no timed assertion): the O(n log n) sort, not the quadratic passes.
    const KeySource keys = MakeClockKeySource();
    for (bool title : {false, true}) {
        Ints o;
        MakeOrder(100'000, o, title, keys);
        ASSERT_EQ(o.size(), 100'000u);
        EXPECT_TRUE(IsPermutation(o));
        Ints p;
        // The pair count is odd with a title and even without, keeping pair mode's shape.
        MakePairOrder(title ? 99'999 : 100'000, p, title, keys);
        EXPECT_TRUE(IsPermutation(p));
    }
}

TEST(MakeOrder, DiffersBetweenSources) {
    Ints a, b;
    // Each source is seeded from the clock when made, so the two orders are expected to differ.
    MakeOrder(50, a, false, MakeClockKeySource());
    MakeOrder(50, b, false, MakeClockKeySource());
    EXPECT_NE(a, b);
}

}  // namespace
