/*
 * Drives a Countdown through scripted timelines of host actions at fixed millisecond offsets from
 * a zero time point, and after every action checks the state and the whole seconds shown at that
 * same instant. Each case runs its acts in order on one fresh Countdown, so every row depends on
 * the rows before it. Separate tests check how far Longer and Shorter can move the length. They
 * also check that NextChange lands on each second boundary, so a caller that wakes at each
 * boundary shows every second exactly once.
 */
#include <cctype>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/countdown.h"

namespace {

using namespace std::chrono_literals;
using State = Countdown::State;

/// One thing the host does at a time (ms from the test's start), and what shows afterwards.
struct Act {
    // Look changes nothing and only checks the readings at at_ms. Each other kind maps to one
    // Countdown call in the test body.
    enum class Do { Look, Start, Pause, Resume, End, Longer, Shorter };
    std::int64_t at_ms;
    Do what;
    // state and seconds are what StateAt and SecondsLeft must return at at_ms, right after the
    // act.
    State state;
    std::int64_t seconds;
};

struct Case {
    const char* name;
    std::vector<Act> acts;
};

using D = Act::Do;

// Worked numbers: after a start at 0 with 30 s, 29.001 s are left at 999 ms, which rounds up to
// 30. Pausing at 10 400 ms leaves 19.6 s, which shows as 20; after resuming at 50 000 ms, 19 shows
// from 50 600 ms and zero from 69 600 ms. Longer while running leaves the current run at 30 and
// the next Start shows 40. Shorter stops at 10.
const Case kCases[] = {
    {"counts whole seconds rounded up to zero, and stays there",
     {{0, D::Look, State::Idle, 30},
      {0, D::Start, State::Running, 30},
      {1, D::Look, State::Running, 30},
      {999, D::Look, State::Running, 30},
      {1000, D::Look, State::Running, 29},
      {29'000, D::Look, State::Running, 1},
      {29'999, D::Look, State::Running, 1},
      {30'000, D::Look, State::AtZero, 0},
      {90'000, D::Look, State::AtZero, 0}}},
    {"pause and resume keep the seconds left, to the millisecond",
     {{0, D::Start, State::Running, 30},
      {10'400, D::Pause, State::Paused, 20},
      {50'000, D::Look, State::Paused, 20},
      {50'000, D::Resume, State::Running, 20},
      {50'599, D::Look, State::Running, 20},
      {50'600, D::Look, State::Running, 19},
      {69'600, D::Look, State::AtZero, 0}}},
    {"pause and resume do nothing out of their states",
     {{0, D::Resume, State::Idle, 30},
      {0, D::Pause, State::Idle, 30},
      {0, D::Start, State::Running, 30},
      {1'000, D::Resume, State::Running, 29},
      {31'000, D::Pause, State::AtZero, 0},
      {32'000, D::Resume, State::AtZero, 0}}},
    {"a length change applies from the next start",
     {{0, D::Start, State::Running, 30},
      {0, D::Longer, State::Running, 30},
      {5'000, D::Look, State::Running, 25},
      {5'000, D::Start, State::Running, 40},
      {6'000, D::Shorter, State::Running, 39},
      {6'000, D::End, State::Idle, 30}}},
    {"the length stays within ten seconds and ten minutes",
     {{0, D::Shorter, State::Idle, 20},
      {0, D::Shorter, State::Idle, 10},
      {0, D::Shorter, State::Idle, 10},
      {0, D::Longer, State::Idle, 20}}},
    {"a start restarts, from zero as while paused",
     {{0, D::Start, State::Running, 30},
      {40'000, D::Start, State::Running, 30},
      {45'000, D::Pause, State::Paused, 25},
      {46'000, D::Start, State::Running, 30},
      {46'000, D::End, State::Idle, 30}}},
};

// Lets gtest name a failing case by its text instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CountdownTest : public ::testing::TestWithParam<Case> {};

TEST_P(CountdownTest, Acts) {
    const Countdown::Clock::time_point origin{};
    // A fresh countdown is Idle and shows 30, as the first row of the first case expects.
    Countdown countdown;
    for (const Act& act : GetParam().acts) {
        // Times are built from the default time point, so the test never reads the real clock.
        const auto now = origin + std::chrono::milliseconds(act.at_ms);
        switch (act.what) {
        case D::Look:
            break;
        case D::Start:
            countdown.Start(now);
            break;
        case D::Pause:
            countdown.Pause(now);
            break;
        case D::Resume:
            countdown.Resume(now);
            break;
        case D::End:
            countdown.End();
            break;
        case D::Longer:
            countdown.Longer();
            break;
        case D::Shorter:
            countdown.Shorter();
            break;
        }
        // Puts the act's time into any failure message, since many acts in one case expect the
        // same state.
        SCOPED_TRACE(act.at_ms);
        // Both readings use the same now as the act, so a row at exactly 30 000 ms tests the
        // boundary instant itself.
        EXPECT_EQ(countdown.StateAt(now), act.state);
        EXPECT_EQ(countdown.SecondsLeft(now), act.seconds);
    }
}

// Keeps only letters and digits of each case's text, e.g. "a length change applies from the next
// start" becomes "alengthchangeappliesfromthenextstart", since gtest names allow no spaces or
// commas.
INSTANTIATE_TEST_SUITE_P(Cases, CountdownTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// From the default 30 s, Longer returns true 57 times to reach 600 s, which is 30 + 57 × 10. From
// there Shorter returns true 59 times down to 10 s, which is 600 − 59 × 10; the call that cannot
// move returns false.
TEST(CountdownLimits, LongerAndShorterSayWhenTheyStop) {
    Countdown countdown;
    int longer = 0;
    while (countdown.Longer()) ++longer;
    EXPECT_EQ(longer, 57);
    EXPECT_EQ(countdown.Length(), 600s);
    int shorter = 0;
    while (countdown.Shorter()) ++shorter;
    EXPECT_EQ(shorter, 59);
    EXPECT_EQ(countdown.Length(), 10s);
}

// Stepping from one boundary to the next visits every second once, however late each look
// comes within its second.
TEST(CountdownBoundary, EveryBoundaryShowsTheNextSecondOnce) {
    const Countdown::Clock::time_point origin{};
    Countdown countdown;
    // Starting at 300 ms puts every boundary 300 ms past a whole second. The first boundary is
    // 1300 ms, when exactly 29 s remain.
    countdown.Start(origin + 300ms);
    EXPECT_EQ(countdown.NextChange(origin + 300ms), origin + 1300ms);
    // Even 1 ms before a boundary, NextChange still names that boundary and not the one after it.
    EXPECT_EQ(countdown.NextChange(origin + 1299ms), origin + 1300ms);
    std::vector<std::int64_t> shown;
    auto now = origin + 300ms;
    // NextChange gives an empty result once no further change will come (at zero), which ends the
    // loop after 30 readings.
    while (auto next = countdown.NextChange(now)) {
        shown.push_back(countdown.SecondsLeft(now));
        // Late by a little more each time, never past the next boundary.
        now = *next + std::chrono::milliseconds(shown.size() * 30);
    }
    // The reading after the loop is the final 0.
    shown.push_back(countdown.SecondsLeft(now));
    std::vector<std::int64_t> every;
    // The expected readings are 30 down to 0: 31 values, each once.
    for (std::int64_t s = 30; s >= 0; --s) every.push_back(s);
    EXPECT_EQ(shown, every);
    EXPECT_EQ(countdown.StateAt(now), State::AtZero);

    // Start from AtZero begins a new full run.
    countdown.Start(now);
    countdown.Pause(now + 2500ms);
    // While paused nothing will change, so NextChange is empty.
    EXPECT_FALSE(countdown.NextChange(now + 2500ms));
    countdown.Resume(now + 10s);
    // 27.5 s left: 28 shows until half a second later.
    EXPECT_EQ(countdown.NextChange(now + 10s), now + 10500ms);
    countdown.End();
    // Once ended (Idle), NextChange is empty as well.
    EXPECT_FALSE(countdown.NextChange(now + 10s));
}

}  // namespace
