/*
 * Tests SlideBack against SlideShow on a three-picture show that is marked running without
 * StartShow. A parameterised table replays step strings and checks the recorded events, the final
 * SlidePos and ShowRunning, including display failures that begin partway through. A second test
 * checks that malformed states produce no event and leave SlidePos and LastStepFailed as they
 * were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "recording_display.h"
#include "show/back.h"
#include "show/show.h"
#include "show/stepper.h"

namespace {

using present_test::RecordingDisplay;
using Events = std::vector<std::string>;

/// Files f0..f2 shown in the order f2, f0, f1.
Show ArmedShow() {
    // SlidePos keeps its default. The first table case, a lone back with no event and position -1,
    // relies on that default being before the start card.
    Show show;
    show.FileList = {"f0", "f1", "f2"};
    show.Names = show.FileList;
    show.SlideCount = 3;
    show.SlideOrder = {2, 0, 1};
    show.ShowRunning = true;
    return show;
}

struct BackCase {
    const char* name;
    /// 'f' a forward step, 'b' a step back, '!' the display's failures begin.
    const char* steps;
    std::set<std::string> failing_paths;
    bool fail_cards;
    bool non_std;
    Events events;
    std::int32_t pos;
    bool running;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class SlideBackTest : public ::testing::TestWithParam<BackCase> {};

TEST_P(SlideBackTest, StepsAsExpected) {
    const BackCase& c = GetParam();
    Show show = ArmedShow();
    RecordingDisplay display;
    display.failing_paths = c.failing_paths;
    display.fail_cards = c.fail_cards;
    display.throw_non_std = c.non_std;
    // Any other character in the step string is ignored.
    for (const char* s = c.steps; *s != '\0'; ++s) {
        if (*s == 'f') SlideShow(show, display);
        if (*s == 'b') SlideBack(show, display);
        if (*s == '!') display.failing = true;
    }
    // For example, in failed_back_keeps_the_position, four forward steps reach f1 at 3. Each
    // failing back to f0 clears the area and stays at 3. The forward step then shows the end card,
    // returns to settings and stops the show, still at 3.
    EXPECT_EQ(display.events, c.events);
    EXPECT_EQ(show.SlidePos, c.pos);
    EXPECT_EQ(show.ShowRunning, c.running);
}

// Laid out by hand as a table, one case to a line.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Positions, SlideBackTest,
    ::testing::Values(
        BackCase{"before_the_start_card", "b", {}, false, false, {}, -1, true},
        BackCase{"on_the_start_card", "fbb", {}, false, false, {"card:start"}, 0, true},
        BackCase{"first_picture_to_start_card", "ffbf", {}, false, false,
                 {"card:start", "load:f2", "card:start", "load:f2"}, 1, true},
        BackCase{"middle_to_previous_then_on", "fffbf", {}, false, false,
                 {"card:start", "load:f2", "load:f0", "load:f2", "load:f0"}, 2, true},
        BackCase{"last_picture_back_to_the_start", "ffffbbbb", {}, false, false,
                 {"card:start", "load:f2", "load:f0", "load:f1", "load:f0", "load:f2", "card:start"}, 0, true},
        BackCase{"after_the_end_card", "fffffb", {}, false, false,
                 {"card:start", "load:f2", "load:f0", "load:f1", "card:end", "settings"}, 3, false},
        // A failed forward step empties the area: back shows again what was there before it.
        BackCase{"failed_forward_in_the_middle", "ff!fbb", {"f0"}, false, false,
                 {"card:start", "load:f2", "load:f0", "clear", "load:f2", "card:start"}, 0, true},
        BackCase{"failed_forward_at_the_first_picture", "f!fbf", {"f2"}, false, false,
                 {"card:start", "load:f2", "clear", "card:start", "load:f2", "clear"}, 0, true},
        BackCase{"failed_end_card_back_to_last_picture", "ffff!fb", {}, true, false,
                 {"card:start", "load:f2", "load:f0", "load:f1", "card:end", "clear", "load:f1"}, 3, true},
        // A failed step back empties the area and keeps the position; the next back retries.
        BackCase{"failed_back_keeps_the_position", "ffff!bbf", {"f0"}, false, false,
                 {"card:start", "load:f2", "load:f0", "load:f1", "load:f0", "clear", "load:f0", "clear",
                  "card:end", "settings"},
                 3, false},
        BackCase{"failed_back_after_failed_forward", "ff!fbb", {"f0", "f2"}, false, true,
                 {"card:start", "load:f2", "load:f0", "clear", "load:f2", "clear", "load:f2", "clear"}, 1, true},
        BackCase{"failed_start_card_on_the_way_back", "ff!bf", {}, true, false,
                 {"card:start", "load:f2", "card:start", "clear", "load:f0"}, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SlideBack, LeavesStatesNoStepMakesAlone) {
    struct Odd {
        const char* what;
        std::int32_t pos;
        std::int32_t count;
        std::vector<std::int32_t> order;
        bool running;
        bool failed;
    };
    // Each state is one no step produces alone: a show not running, positions before -1 or past
    // the count, an order too short for the position, and entries outside FileList or negative.
    // far_before_the_start sets LastStepFailed to check that the flag is kept too.
    const Odd cases[] = {
        {"not_running", 2, 3, {2, 0, 1}, false, false},
        {"far_before_the_start", -7, 3, {2, 0, 1}, true, true},
        {"beyond_the_count", 9, 3, {2, 0, 1}, true, false},
        {"order_shorter_than_the_position", 3, 3, {2}, true, false},
        {"entry_outside_the_list", 2, 3, {7, 0, 1}, true, false},
        {"negative_entry", 2, 3, {-1, 0, 1}, true, false},
    };
    for (const Odd& c : cases) {
        Show show = ArmedShow();
        show.SlidePos = c.pos;
        show.SlideCount = c.count;
        show.SlideOrder = c.order;
        show.ShowRunning = c.running;
        show.LastStepFailed = c.failed;
        RecordingDisplay display;
        SlideBack(show, display);
        // No event means SlideBack neither loaded nor cleared anything.
        EXPECT_TRUE(display.events.empty()) << c.what;
        EXPECT_EQ(show.SlidePos, c.pos) << c.what;
        EXPECT_EQ(show.LastStepFailed, c.failed) << c.what;
    }
}

}  // namespace
