/*
 * Checks PlanJump, which plans a step straight to a given step number of a started show, using a
 * seven-picture round with pairs, a title and answers at the end. Each test looks at what the plan
 * would draw and the SlidePos it would leave. Jumps are planned only while the show is running
 * with its start card shown. Steps are carried out with TakeStep, and SlideShow and SlideBack then
 * continue from the new place. A jump whose picture fails to load must leave the position
 * unchanged.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_display.h"
#include "show/back.h"
#include "show/show.h"
#include "show/start.h"
#include "show/step_plan.h"
#include "show/stepper.h"
#include "test_support.h"

namespace {

using present_test::RecordingDisplay;
using show_test::FixedKeys;

/// A title and three pairs, 0.jpg … 6.jpg, their answers at the end of the round, in the
/// order the pairs came: T Q1 Q2 Q3 C Q1 A1 Q2 A2 Q3 A3.
Show Round() {
    Show show;
    for (int i = 0; i < 7; ++i) show.FileList.push_back(std::to_string(i) + ".jpg");
    show.SlideCount = 7;
    // Three keys, one per pair; ascending keys keep the pairs in the order they came.
    FixedKeys keys({0, 1, 2});
    // StartShow's flags here are pairs, title and answers at the end. EXPECT_TRUE only records a
    // failure, and the show is still returned.
    EXPECT_TRUE(StartShow(show, true, true, keys.Source(), true));
    return show;
}

/// What `plan` draws: "load:3.jpg", "card:answers", or "-" for nothing.
std::string Drawn(const StepPlan& plan) {
    switch (plan.kind) {
    case StepPlan::Kind::Nothing:
        return "-";
    case StepPlan::Kind::Card:
        // Any card other than the answers card becomes "card:?", so a wrong card shows up in the
        // comparison.
        return *plan.card == kAnswersCardText ? "card:answers" : "card:?";
    case StepPlan::Kind::Picture:
        return "load:" + plan.picture->string();
    }
    // Reached only if kind holds none of the three listed values. It keeps every path returning a
    // string.
    return "?";
}

TEST(PlanJump, GoesStraightToTheStepAskedForAndNowhereElse) {
    struct Case {
        const char* what;
        std::int32_t step;
        std::string drawn;
        std::int32_t pos;
    };
    // Step 7 is Q2 shown again after the answers card, so it draws 3.jpg like step 2. In every
    // row, pos is one more than the step. Steps −1 and 11 fall outside steps 0 to 10 and plan
    // nothing.
    const Case cases[] = {
        {"the title", 0, "load:0.jpg", 1},          {"a question", 2, "load:3.jpg", 3},
        {"the answers card", 4, "card:answers", 5}, {"a question shown again", 7, "load:3.jpg", 8},
        {"an answer", 8, "load:4.jpg", 9},          {"the last step", 10, "load:6.jpg", 11},
        {"past the last step", 11, "-", -1},        {"before the first", -1, "-", -1},
    };
    Show show = Round();
    RecordingDisplay display;
    // A jump needs the start card already shown; the next test checks that nothing is planned
    // before it.
    SlideShow(show, display);  // the start card
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StepPlan plan = PlanJump(show, c.step);
        EXPECT_EQ(Drawn(plan), c.drawn);
        if (plan.kind != StepPlan::Kind::Nothing) {
            EXPECT_EQ(plan.pos, c.pos);
        }
        // No jump ends the show, not even one to the last step.
        EXPECT_FALSE(plan.ends);
    }
}

TEST(PlanJump, NothingBeforeTheStartCardOrOnceTheShowIsOver) {
    Show show = Round();
    EXPECT_EQ(PlanJump(show, 2).kind, StepPlan::Kind::Nothing);
    RecordingDisplay display;
    // 13 steps forward are the start card, the 11 steps and the end card, which stops the show.
    for (int i = 0; i < 13; ++i) SlideShow(show, display);
    ASSERT_FALSE(show.ShowRunning);
    EXPECT_EQ(PlanJump(show, 2).kind, StepPlan::Kind::Nothing);
    // A default Show, never started, plans nothing either.
    EXPECT_EQ(PlanJump(Show{}, 0).kind, StepPlan::Kind::Nothing);
}

TEST(PlanJump, BackAndForwardGoOnFromWhereTheJumpLanded) {
    Show show = Round();
    RecordingDisplay display;
    SlideShow(show, display);
    SlideShow(show, display);  // the title
    display.events.clear();

    // Step 5 is Q1 in the answers part (1.jpg). Forward then shows its answer 2.jpg, back returns
    // to 1.jpg, and back again reaches step 4, the answers card.
    TakeStep(show, PlanJump(show, 5), true, display);  // Q1 with its answer next
    SlideShow(show, display);
    SlideBack(show, display);
    SlideBack(show, display);
    EXPECT_EQ(display.events, (std::vector<std::string>{"load:1.jpg", "load:2.jpg", "load:1.jpg", "card:answers"}));

    // From the last step, forward is the end card.
    display.events.clear();
    TakeStep(show, PlanJump(show, 10), true, display);
    SlideShow(show, display);
    // Forward from the last step shows the end card, then the settings, and stops the show.
    EXPECT_EQ(display.events, (std::vector<std::string>{"load:6.jpg", "card:end", "settings"}));
    EXPECT_FALSE(show.ShowRunning);
}

TEST(PlanJump, AFailedJumpKeepsThePlaceAndBackShowsWhatWasOnScreen) {
    Show show = Round();
    RecordingDisplay display;
    SlideShow(show, display);
    SlideShow(show, display);
    // SlidePos is now 2: one past step 1, as in the table above.
    SlideShow(show, display);  // Q1 (1.jpg)
    display.failing = true;
    display.failing_paths = {"5.jpg"};
    display.events.clear();
    // Step 3 is Q3, whose 5.jpg throws on load, so SlidePos must stay 2.
    TakeStep(show, PlanJump(show, 3), true, display);
    EXPECT_EQ(show.SlidePos, 2);
    display.failing = false;
    SlideBack(show, display);
    // The failed load is followed by a clear, and back then redraws 1.jpg, the picture on screen
    // before the jump.
    EXPECT_EQ(display.events, (std::vector<std::string>{"load:5.jpg", "clear", "load:1.jpg"}));
}

}  // namespace
