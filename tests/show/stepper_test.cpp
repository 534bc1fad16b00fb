/*
 * Tests SlideShow, which advances a running Show by one step per call through a ShowDisplay. The
 * first call draws the start card, each later call loads the file at SlideOrder[SlidePos], and the
 * call after the last slide draws the end card, shows the settings and clears ShowRunning.
 * FakeDisplay logs each display call as a short event string and can throw on chosen calls. This
 * lets the tests check both the event sequence and where SlidePos and ShowRunning stand after a
 * failure. RunningShow builds the running state directly, while the last test reaches it through
 * StartShow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "show/display.h"
#include "show/show.h"
#include "show/start.h"
#include "show/stepper.h"
#include "test_support.h"

namespace {

using show_test::FixedKeys;
using Events = std::vector<std::string>;

/// Records every call; fails on request (with assorted exception types).
class FakeDisplay : public ShowDisplay {
public:
    Events events;
    // LoadPicture throws for any path whose string form is in this set; the load is logged before
    // the throw, so a failed attempt still appears in events.
    std::set<std::string> failing_paths;
    bool fail_card = false;
    bool fail_clear = false;
    bool fail_settings = false;
    // When set, Throw throws an int instead of std::runtime_error, so the tests also cover
    // exceptions outside std::exception.
    bool throw_non_std = false;

    void DrawCard(const std::u16string& text) override {
        // Cards are told apart only by comparing the text with kStartCardText and kEndCardText;
        // any other text logs as card:?.
        events.push_back(text == kStartCardText ? "card:start" : text == kEndCardText ? "card:end" : "card:?");
        if (fail_card) Throw();
    }
    void LoadPicture(const std::filesystem::path& path) override {
        events.push_back("load:" + path.string());
        if (failing_paths.count(path.string()) != 0) Throw();
    }
    void ClearPicture() override {
        events.push_back("clear");
        if (fail_clear) Throw();
    }
    void ShowSettings() override {
        events.push_back("settings");
        if (fail_settings) Throw();
    }

private:
    void Throw() const {
        if (throw_non_std) throw 42;
        throw std::runtime_error("display failure");
    }
};

// Files are named f0 to fN-1, and Names copies FileList. SlideCount comes from the order's length,
// and SlidePos -1 makes the next call draw the start card.
Show RunningShow(std::int32_t files, std::vector<std::int32_t> order) {
    Show show;
    for (std::int32_t i = 0; i < files; ++i) show.FileList.push_back("f" + std::to_string(i));
    show.Names = show.FileList;
    show.SlideCount = static_cast<std::int32_t>(order.size());
    show.SlideOrder = std::move(order);
    show.SlidePos = -1;
    show.ShowRunning = true;
    return show;
}

// With ShowRunning false, SlideShow changes neither the position nor the display for any of these
// positions, including -1 and one past the single slide.
TEST(SlideShow, DoesNothingWhileNoShowRuns) {
    Show show;
    show.FileList = {"f0"};
    show.SlideCount = 1;
    show.SlideOrder = {0};
    FakeDisplay display;
    for (std::int32_t pos : {-1, 0, 1}) {
        show.SlidePos = pos;
        SlideShow(show, display);
        EXPECT_EQ(show.SlidePos, pos);
    }
    EXPECT_TRUE(display.events.empty());
    EXPECT_FALSE(show.ShowRunning);
}

TEST(SlideShow, StartCardEveryPictureEndCard) {
    Show show = RunningShow(3, {2, 0, 1});
    FakeDisplay display;
    // Trace for order {2,0,1}: call 1 draws the start card and moves -1 to 0. Calls 2 to 4 load
    // f2, f0 and f1 and end at 3. Call 5, with SlidePos equal to SlideCount, draws the end card
    // and settings, and the position stays at 3.
    const std::vector<std::int32_t> pos_after{0, 1, 2, 3, 3};
    for (std::size_t call = 0; call < pos_after.size(); ++call) {
        SlideShow(show, display);
        EXPECT_EQ(show.SlidePos, pos_after[call]) << "call " << call + 1;
    }
    EXPECT_EQ(display.events, (Events{"card:start", "load:f2", "load:f0", "load:f1", "card:end", "settings"}));
    EXPECT_FALSE(show.ShowRunning);
    // Further calls do nothing; the end card stays.
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_EQ(display.events.size(), 6u);
    EXPECT_EQ(show.SlidePos, 3);
}

TEST(SlideShow, EmptyShowGivesStartThenEndCard) {
    // With no slides, the second call goes from position 0 straight to the end card, so SlidePos
    // never moves past 0.
    Show show = RunningShow(1, {});
    FakeDisplay display;
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_EQ(display.events, (Events{"card:start", "card:end", "settings"}));
    EXPECT_EQ(show.SlidePos, 0);
    EXPECT_FALSE(show.ShowRunning);
}

// non_std picks an int throw; fail_clear also makes the ClearPicture recovery call throw, so the
// failure path must survive a second exception.
struct FailureCase {
    const char* what;
    bool non_std;
    bool fail_clear;
};

// Lets gtest print a case by its name in test output.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class StepFailure : public ::testing::TestWithParam<FailureCase> {};

// Each failed load of f1 is followed by a clear, and SlidePos stays at 0, so the next call retries
// the same slide instead of skipping it.
TEST_P(StepFailure, LoadFailureEmptiesThePictureAndKeepsThePosition) {
    const FailureCase& c = GetParam();
    Show show = RunningShow(2, {1, 0});
    FakeDisplay display;
    display.throw_non_std = c.non_std;
    display.fail_clear = c.fail_clear;
    display.failing_paths = {"f1"};
    SlideShow(show, display);  // start card
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_EQ(show.SlidePos, 0);
    EXPECT_TRUE(show.ShowRunning);
    EXPECT_EQ(display.events, (Events{"card:start", "load:f1", "clear", "load:f1", "clear"}));
    display.failing_paths.clear();  // the file comes back
    // With the file readable again, three calls load f1 and f0 and then end the show at position
    // 2.
    SlideShow(show, display);
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_EQ(show.SlidePos, 2);
    EXPECT_FALSE(show.ShowRunning);
    EXPECT_EQ(display.events.back(), "settings");
}

// A failed start card leaves the position at -1 and logs a clear, so the retry draws the start
// card again. A failed end card logs a clear instead of settings and keeps the show running.
TEST_P(StepFailure, CardFailureKeepsPositionAndRunning) {
    const FailureCase& c = GetParam();
    Show show = RunningShow(1, {0});
    FakeDisplay display;
    display.throw_non_std = c.non_std;
    display.fail_clear = c.fail_clear;
    display.fail_card = true;
    SlideShow(show, display);
    EXPECT_EQ(show.SlidePos, -1);
    EXPECT_TRUE(show.ShowRunning);
    display.fail_card = false;
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_EQ(show.SlidePos, 1);
    display.fail_card = true;
    SlideShow(show, display);
    EXPECT_EQ(show.SlidePos, 1);
    EXPECT_TRUE(show.ShowRunning) << "the end card failed: the show still stands at its end";
    EXPECT_EQ(display.events, (Events{"card:start", "clear", "card:start", "load:f0", "card:end", "clear"}));
    display.fail_card = false;
    SlideShow(show, display);
    EXPECT_FALSE(show.ShowRunning);
}

// When the settings call fails after the end card, a clear follows it in the log and the show
// stays running at position 0.
TEST_P(StepFailure, SettingsFailureKeepsTheShowAtItsEnd) {
    const FailureCase& c = GetParam();
    Show show = RunningShow(1, {});
    FakeDisplay display;
    display.throw_non_std = c.non_std;
    display.fail_clear = c.fail_clear;
    display.fail_settings = true;
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_TRUE(show.ShowRunning);
    EXPECT_EQ(show.SlidePos, 0);
    EXPECT_EQ(display.events, (Events{"card:start", "card:end", "settings", "clear"}));
}

// Four kinds: std or int exceptions, each with and without ClearPicture also throwing. The name
// generator turns what into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Kinds, StepFailure,
                         ::testing::Values(FailureCase{"std", false, false}, FailureCase{"nonstd", true, false},
                                           FailureCase{"std_clear_fails", false, true},
                                           FailureCase{"nonstd_clear_fails", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

struct StaleCase {
    const char* what;
    std::int32_t files;               // the new list after a rescan
    std::vector<std::int32_t> order;  // the order kept from before
    Events expected;
    std::int32_t end_pos;
};

void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.what;
}

class StaleOrder : public ::testing::TestWithParam<StaleCase> {};

// SlideCount follows the new list while SlideOrder keeps its old entries. The ten-call cap makes a
// show that never ends fail the ShowRunning check instead of looping.
TEST_P(StaleOrder, EndsAtTheFirstUncoveredPosition) {
    const StaleCase& c = GetParam();
    Show show = RunningShow(c.files, c.order);
    show.SlideCount = c.files;  // the scan sets the count from the new list, keeps the order
    FakeDisplay display;
    for (int call = 0; call < 10 && show.ShowRunning; ++call) SlideShow(show, display);
    EXPECT_FALSE(show.ShowRunning);
    EXPECT_EQ(display.events, c.expected);
    EXPECT_EQ(show.SlidePos, c.end_pos);
}

// Take order {0,3,1} over two files: f0 loads, then entry 3 lies outside the list, so the end card
// comes at position 1 and entry 1 is never reached. Likewise a negative first entry ends at 0, and
// a two-entry order ends at 2 even though the count is 4.
INSTANTIATE_TEST_SUITE_P(
    Rescans, StaleOrder,
    ::testing::Values(
        StaleCase{
            "order_shorter_than_count", 4, {1, 0}, {"card:start", "load:f1", "load:f0", "card:end", "settings"}, 2},
        StaleCase{"entry_beyond_list", 2, {0, 3, 1}, {"card:start", "load:f0", "card:end", "settings"}, 1},
        StaleCase{"negative_entry", 2, {-1, 0}, {"card:start", "card:end", "settings"}, 0},
        StaleCase{"empty_list", 0, {0, 1}, {"card:start", "card:end", "settings"}, 0},
        StaleCase{"empty_order", 3, {}, {"card:start", "card:end", "settings"}, 0},
        StaleCase{"fits", 3, {2, 1, 0}, {"card:start", "load:f2", "load:f1", "load:f0", "card:end", "settings"}, 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SlideShow, CountBeyondTheListNeverReadsOutside) {
    // Count larger than both the order and the list (not reachable through the API).
    Show show = RunningShow(1, {0, 0, 0});
    // A count of 50 over a three-entry order and one file plays the three entries, f0 each time,
    // and then ends. The show never indexes past the order.
    show.SlideCount = 50;
    FakeDisplay display;
    for (int call = 0; call < 10; ++call) SlideShow(show, display);
    EXPECT_EQ(display.events, (Events{"card:start", "load:f0", "load:f0", "load:f0", "card:end", "settings"}));
}

TEST(SlideShow, OddPositionEndsTheShow) {
    Show show = RunningShow(2, {0, 1});
    // A position below -1 is neither the start nor a slide, so the first call goes straight to the
    // end card and settings.
    show.SlidePos = -7;
    FakeDisplay display;
    SlideShow(show, display);
    EXPECT_EQ(display.events, (Events{"card:end", "settings"}));
    EXPECT_FALSE(show.ShowRunning);
}

TEST(SlideShow, StartedPairShowRunsEndToEnd) {
    Show show;
    for (int i = 0; i < 6; ++i) show.FileList.push_back("f" + std::to_string(i));
    show.Names = show.FileList;
    show.SlideCount = 6;
    FixedKeys keys({2, 1});
    ASSERT_TRUE(StartShow(show, true, true, keys.Source()));  // 6 → 5: title plus 2 pairs
    FakeDisplay display;
    // The expected log shows f0 first, then f3 and f4 together and f1 and f2 together, five slides
    // in all. The eight calls cover the start card, five loads, the end card with settings, and
    // one call that does nothing.
    for (int call = 0; call < 8; ++call) SlideShow(show, display);
    EXPECT_EQ(display.events,
              (Events{"card:start", "load:f0", "load:f3", "load:f4", "load:f1", "load:f2", "card:end", "settings"}));
    // A restart arms a fresh show.
    FixedKeys again({1, 2});
    // A second StartShow on the finished show arms it again, so the start card and the first slide
    // come back.
    ASSERT_TRUE(StartShow(show, true, true, again.Source()));
    display.events.clear();
    SlideShow(show, display);
    SlideShow(show, display);
    EXPECT_EQ(display.events, (Events{"card:start", "load:f0"}));
}

}  // namespace
