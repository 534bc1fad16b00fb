/*
 * Checks StartShow, which prepares a Show to run. With answers on, it trims SlideCount so the
 * pictures after an optional title form whole pairs. It then builds SlideOrder as a permutation of
 * 0..SlideCount-1 from the given KeySource, keeping a title at position 0. It also rewinds
 * SlidePos to -1 and sets ShowRunning. FileList keeps its length, and ScanFolder restores the full
 * count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "show/scan.h"
#include "show/show.h"
#include "show/start.h"
#include "test_support.h"

namespace {

using show_test::FixedKeys;
using show_test::TempDir;
using Ints = std::vector<std::int32_t>;

// Builds an unstarted show of count pictures; only the two lists and SlideCount are filled.
Show ShowOf(std::int32_t count) {
    Show show;
    for (std::int32_t i = 0; i < count; ++i) {
        show.FileList.push_back("/p/" + std::to_string(i) + ".jpg");
        show.Names.push_back(std::to_string(i) + ".jpg");
    }
    show.SlideCount = count;
    return show;
}

// True when o holds each of 0..size-1 exactly once: after sorting, element i must equal i.
bool IsPermutation(const Ints& o) {
    Ints s = o;
    std::sort(s.begin(), s.end());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != static_cast<std::int32_t>(i)) return false;
    return true;
}

TEST(Show, InitialValues) {
    const Show show;
    EXPECT_TRUE(show.FileList.empty());
    EXPECT_TRUE(show.Names.empty());
    EXPECT_EQ(show.SlideCount, 0);
    EXPECT_TRUE(show.SlideOrder.empty());
    EXPECT_EQ(show.SlidePos, -1);
    EXPECT_FALSE(show.ShowRunning);
}

struct StartCase {
    std::int32_t count;
    bool answers;
    bool title;
    std::int32_t expected_count;
};

// Lets gtest print each parameter as a readable description.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.count << " pictures, answers " << c.answers << ", title " << c.title;
}

class StartTrim : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTrim, TrimsForThePairLayoutAndBuildsTheOrder) {
    const StartCase& c = GetParam();
    Show show = ShowOf(c.count);
    // A stale SlidePos and SlideOrder show that StartShow resets both.
    show.SlidePos = 4;
    show.SlideOrder = {9, 9};
    ASSERT_TRUE(StartShow(show, c.answers, c.title, MakeClockKeySource()));
    EXPECT_EQ(show.SlideCount, c.expected_count);
    EXPECT_EQ(show.SlidePos, -1);
    EXPECT_TRUE(show.ShowRunning);
    EXPECT_EQ(show.SlideOrder.size(), static_cast<std::size_t>(c.expected_count));
    EXPECT_TRUE(IsPermutation(show.SlideOrder));
    if (c.title && c.expected_count > 0) {
        EXPECT_EQ(show.SlideOrder[0], 0);
    }
    EXPECT_EQ(show.FileList.size(), static_cast<std::size_t>(c.count)) << "the list is not trimmed";
}

// With answers, the count after the title must be even. So 10 with title gives 9 (title plus 4
// pairs), 7 without gives 6, and 1 without gives 0. Without answers the count stays as it is.
INSTANTIATE_TEST_SUITE_P(Counts, StartTrim,
                         ::testing::Values(StartCase{10, true, true, 9}, StartCase{9, true, true, 9},
                                           StartCase{7, true, false, 6}, StartCase{8, true, false, 8},
                                           StartCase{1, true, false, 0}, StartCase{1, true, true, 1},
                                           StartCase{2, true, true, 1}, StartCase{2, true, false, 2},
                                           StartCase{10, false, true, 10}, StartCase{7, false, false, 7},
                                           StartCase{1, false, false, 1}, StartCase{1, false, true, 1}));

TEST(StartShow, NoPicturesChangesNothing) {
    // A count of 0 or below returns false, leaves every field as it was and draws no key.
    for (std::int32_t count : {0, -1}) {
        for (bool answers : {false, true}) {
            for (bool title : {false, true}) {
                Show show;
                show.SlideCount = count;
                show.ShowRunning = true;
                show.SlidePos = 3;
                show.SlideOrder = {2, 0, 1};
                FixedKeys keys({});
                EXPECT_FALSE(StartShow(show, answers, title, keys.Source()));
                EXPECT_EQ(show.SlideCount, count);
                EXPECT_TRUE(show.ShowRunning);
                EXPECT_EQ(show.SlidePos, 3);
                EXPECT_EQ(show.SlideOrder, (Ints{2, 0, 1}));
                EXPECT_EQ(keys.Drawn(), 0u);
            }
        }
    }
}

TEST(StartShow, AlternatingPairStartsLowerTheCountEachTime) {
    Show show = ShowOf(10);
    const KeySource keys = MakeClockKeySource();
    // Each pair start trims from the current SlideCount, not from FileList: 10 → 9 with a title, 9
    // → 8 without, 8 → 7 with one.
    ASSERT_TRUE(StartShow(show, true, true, keys));
    EXPECT_EQ(show.SlideCount, 9);
    ASSERT_TRUE(StartShow(show, true, false, keys));
    EXPECT_EQ(show.SlideCount, 8);
    ASSERT_TRUE(StartShow(show, true, true, keys));
    EXPECT_EQ(show.SlideCount, 7);
    EXPECT_EQ(show.SlideOrder.size(), 7u);
}

TEST(StartShow, SingleShowAfterPairTrimUsesTheTrimmedCount) {
    Show show = ShowOf(10);
    const KeySource keys = MakeClockKeySource();
    ASSERT_TRUE(StartShow(show, true, true, keys));
    // A start without answers keeps the trimmed 9, so the order covers 0..8 and never reaches
    // picture 9.
    ASSERT_TRUE(StartShow(show, false, false, keys));
    EXPECT_EQ(show.SlideCount, 9);
    EXPECT_EQ(show.SlideOrder.size(), 9u);
    EXPECT_TRUE(IsPermutation(show.SlideOrder)) << "picture 9 is not shown";
}

TEST(StartShow, TrimLastsUntilTheNextScan) {
    TempDir dir;
    for (int i = 0; i < 10; ++i) std::ofstream(dir.Path() / (std::to_string(i) + ".jpg")) << "x";
    Show show;
    ScanFolder(show, dir.Path());
    ASSERT_EQ(show.SlideCount, 10);
    const KeySource keys = MakeClockKeySource();
    ASSERT_TRUE(StartShow(show, true, true, keys));
    ASSERT_TRUE(StartShow(show, true, false, keys));
    EXPECT_EQ(show.SlideCount, 8);
    // Scanning the folder again resets SlideCount to the 10 files found.
    ScanFolder(show, dir.Path());
    EXPECT_EQ(show.SlideCount, 10);
    ASSERT_TRUE(StartShow(show, false, false, keys));
    EXPECT_EQ(show.SlideOrder.size(), 10u);
}

TEST(StartShow, PairWithoutTitleOnOnePictureStartsAnEmptyShow) {
    Show show = ShowOf(1);
    FixedKeys keys({});
    // Trimming to 0 still returns true and starts the show, with an empty order.
    ASSERT_TRUE(StartShow(show, true, false, keys.Source()));
    EXPECT_EQ(show.SlideCount, 0);
    EXPECT_TRUE(show.SlideOrder.empty());
    EXPECT_TRUE(show.ShowRunning);
    EXPECT_EQ(show.SlidePos, -1);
    // A second start now finds no pictures.
    show.ShowRunning = false;
    EXPECT_FALSE(StartShow(show, true, false, keys.Source()));
    EXPECT_FALSE(show.ShowRunning);
}

TEST(StartShow, UsesTheInjectedKeys) {
    {
        Show show = ShowOf(5);
        // Without answers, five keys are drawn for five pictures, the title included, even though
        // the title stays first.
        FixedKeys keys({30, 10, 20, 10, 0});
        ASSERT_TRUE(StartShow(show, false, true, keys.Source()));
        EXPECT_EQ(show.SlideOrder, (Ints{0, 2, 4, 3, 1}));
        EXPECT_EQ(keys.Drawn(), 5u);
    }
    {
        Show show = ShowOf(10);  // trimmed to 9: title plus 4 pairs, 4 keys
        FixedKeys keys({40, 10, 30, 10});
        // With answers, one key is drawn per pair and each pair stays together, picture then
        // answer: (3,4), (7,8), (5,6), (1,2).
        ASSERT_TRUE(StartShow(show, true, true, keys.Source()));
        EXPECT_EQ(show.SlideOrder, (Ints{0, 3, 4, 7, 8, 5, 6, 1, 2}));
        EXPECT_EQ(keys.Drawn(), 4u);
    }
    {
        Show show = ShowOf(7);  // trimmed to 6: 3 pairs
        FixedKeys keys({5, 5, 1});
        ASSERT_TRUE(StartShow(show, true, false, keys.Source()));
        // Without a title, the pair (0,1) can move too; here pair (4,5) comes first.
        EXPECT_EQ(show.SlideOrder, (Ints{4, 5, 0, 1, 2, 3}));
    }
}

}  // namespace
