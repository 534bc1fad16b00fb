/*
 * Checks reveal stages for the four RevealWay kinds. It covers what each stage shows from the
 * first step forward to the whole picture, going back one stage, and the drawn order in which
 * tiles are uncovered. It then starts real shows and checks which steps CoveredInRound marks. The
 * marks are tested for single and pair rounds, with and without a title or answers at the end.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/reveal.h"
#include "show/show.h"
#include "show/start.h"
#include "show/step_plan.h"
#include "test_support.h"

namespace {

using show_test::FixedKeys;

/// What each stage of `way` shows, from the first forward to the whole picture: the zoom's
/// factor, the blocks' side, the blur's place or the tiles still covered.
std::vector<int> Walk(RevealWay way) {
    // A fixed seed makes any drawn order, such as the tiles', the same on every run.
    std::mt19937 random(7);
    Reveal reveal = StartReveal(way, random);
    std::vector<int> seen;
    // The do-while records the first stage before any forward step. The last pass records the
    // whole picture, after which RevealForward returns false.
    do {
        switch (way) {
        case RevealWay::Zoom:
            seen.push_back(ZoomFactor(reveal));
            break;
        case RevealWay::Blocks:
            seen.push_back(BlockSide(reveal));
            break;
        case RevealWay::Blur:
            seen.push_back(BlurStage(reveal));
            break;
        case RevealWay::Tiles: {
            const std::vector<bool> covered = CoveredTiles(reveal);
            // The number of tiles still covered at this stage.
            seen.push_back(static_cast<int>(std::count(covered.begin(), covered.end(), true)));
            break;
        }
        }
    } while (RevealForward(reveal));
    return seen;
}

TEST(Reveal, EachWayRunsItsStagesToTheWholePictureAndThenLetsTheShowStep) {
    struct Case {
        RevealWay way;
        std::vector<int> stages;
    };
    // Zoom and Blocks halve toward the whole picture, at factor 1 or side 1. Blur ends with −1
    // after stages 0 to 4. Tiles uncovers four more per step, from 20 down to 0.
    const Case cases[] = {
        {RevealWay::Zoom, {8, 4, 2, 1}},
        {RevealWay::Blocks, {64, 32, 16, 8, 4, 1}},
        {RevealWay::Blur, {0, 1, 2, 3, 4, -1}},
        {RevealWay::Tiles, {20, 16, 12, 8, 4, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.way), c.stages) << static_cast<int>(c.way);
        // RevealStages counts every stage Walk records, the whole picture included.
        EXPECT_EQ(RevealStages(c.way), static_cast<int>(c.stages.size()));
    }
}

TEST(Reveal, BackGoesOneStageAndFromTheFirstLetsTheShowStepBack) {
    std::mt19937 random(1);
    Reveal reveal = StartReveal(RevealWay::Blocks, random);
    // At the first stage, back moves nothing and returns false, so the show takes the step back
    // instead.
    EXPECT_FALSE(RevealBack(reveal));
    EXPECT_EQ(reveal.stage, 1);
    while (RevealForward(reveal)) {}
    EXPECT_TRUE(reveal.Whole());
    // From the whole picture, back returns true and goes back to side 4, the stage before it.
    EXPECT_TRUE(RevealBack(reveal));
    EXPECT_EQ(BlockSide(reveal), 4);
    EXPECT_FALSE(reveal.Whole());
}

TEST(Reveal, TilesUncoverEachTileOnceInADrawnOrder) {
    std::mt19937 first(1);
    std::mt19937 second(2);
    Reveal a = StartReveal(RevealWay::Tiles, first);
    const Reveal b = StartReveal(RevealWay::Tiles, second);
    // Different seeds give different tile orders.
    EXPECT_NE(a.tileOrder, b.tileOrder);
    std::vector<int> sorted = a.tileOrder;
    std::sort(sorted.begin(), sorted.end());
    // The sorted order is 0 to the tile count − 1, so each tile appears exactly once.
    for (int i = 0; i < kRevealTileColumns * kRevealTileRows; ++i) ASSERT_EQ(sorted[i], i);
    // A tile once uncovered stays so.
    std::vector<bool> before = CoveredTiles(a);
    while (RevealForward(a)) {
        const std::vector<bool> now = CoveredTiles(a);
        // A tile covered now must have been covered before, so no tile is covered again.
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(before[i] || !now[i]) << i;
        before = now;
    }
}

/// A show of `pictures` named 0.jpg, 1.jpg, …
Show Pictures(std::int32_t pictures) {
    Show show;
    for (std::int32_t i = 0; i < pictures; ++i) show.FileList.push_back(std::to_string(i) + ".jpg");
    show.SlideCount = pictures;
    return show;
}

/// Which steps a reveal round covers: "x" covered, "." not.
std::string Covered(const Show& show) {
    std::string marks;
    // Marks run from step −1 (the start card) to StepCount (past the end), giving StepCount + 2
    // marks.
    for (std::int32_t step = -1; step <= StepCount(show); ++step) marks += CoveredInRound(show, step) ? 'x' : '.';
    return marks;
}

TEST(Reveal, ARoundCoversEachQuestionTheFirstTimeOnlyNeverTheTitleAnAnswerOrACard) {
    struct Case {
        const char* name;
        std::int32_t pictures;
        bool pairs;
        bool title;
        bool answersAtEnd;
        std::vector<std::int32_t> keys;
        // From the start card (-1) to past the end.
        const char* covered;
    };
    // For five pictures in pairs with a title, the steps are title, Q, A, Q, A, so the marks are
    // "..x.x..". With answers at the end, each question appears twice, and only its first showing
    // is covered.
    const Case cases[] = {
        {"single, titled", 4, false, true, false, {0, 1, 2, 3}, "..xxx."},
        {"single, no title", 3, false, false, false, {0, 1, 2}, ".xxx."},
        {"pairs, titled", 5, true, true, false, {1, 0}, "..x.x.."},
        {"pairs, answers at the end", 5, true, true, true, {1, 0}, "..xx......"},
    };
    for (const Case& c : cases) {
        Show show = Pictures(c.pictures);
        FixedKeys keys(c.keys);
        // The flags are pairs, title and answers at the end. Each case lists the keys its mode
        // draws: one per picture, or one per pair.
        ASSERT_TRUE(StartShow(show, c.pairs, c.title, keys.Source(), c.answersAtEnd)) << c.name;
        EXPECT_EQ(Covered(show), std::string(c.covered)) << c.name;
    }
}

}  // namespace
