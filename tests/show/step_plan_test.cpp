/*
 * Checks PlanForward and PlanBack, which work out the next or previous step of a show. A step is
 * the start card, a picture FileList[SlideOrder[pos]], the end card, or nothing. Each plan carries
 * the position to store after the step and whether the step ends the show.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/show.h"
#include "show/step_plan.h"

namespace {

using Kind = StepPlan::Kind;

struct Case {
    const char* what;
    bool running;
    std::int32_t pos;
    bool lastFailed;
    /// What the step does: nothing, "start" or "end" for a card, else the file's name.
    std::string does;
    std::int32_t posAfter;
    bool ends;
};

// SlideOrder is shorter than SlideCount, so position 2 lies inside the count but has no order
// entry.
Show ShowAt(const Case& c) {
    Show show;
    show.FileList = {"0.jpg", "1.jpg", "2.jpg"};
    show.SlideCount = 3;
    // The last step is not covered: a rescan left a shorter order.
    show.SlideOrder = {2, 0};
    show.SlidePos = c.pos;
    show.ShowRunning = c.running;
    show.LastStepFailed = c.lastFailed;
    return show;
}

std::string Does(const StepPlan& plan) {
    // Cards are told apart by comparing their text with kStartCardText and kEndCardText.
    switch (plan.kind) {
    case Kind::Nothing:
        return "nothing";
    case Kind::Card:
        return *plan.card == kStartCardText ? "start" : *plan.card == kEndCardText ? "end" : "?";
    case Kind::Picture:
        return plan.picture->string();
    }
    return "?";
}

void Expect(const Case& c, const StepPlan& plan) {
    EXPECT_EQ(Does(plan), c.does) << c.what;
    // Position and end flag are checked only when the plan does something.
    if (plan.kind == Kind::Nothing) return;
    EXPECT_EQ(plan.pos, c.posAfter) << c.what;
    EXPECT_EQ(plan.ends, c.ends) << c.what;
    // A plan carries a picture path exactly when it is a picture step.
    EXPECT_EQ(plan.picture != nullptr, plan.kind == Kind::Picture) << c.what;
}

TEST(StepPlan, ForwardGoesFromTheStartCardThroughThePicturesToTheEndCard) {
    // Forward from pos p shows SlideOrder[p] and moves to p + 1; for example pos 0 shows
    // SlideOrder[0] = 2, "2.jpg", and moves to 1. With no order entry, the end card keeps pos and
    // ends the show.
    const Case cases[] = {
        {"no show", false, 0, false, "nothing", 0, false},
        {"start card next", true, -1, false, "start", 0, false},
        {"first picture", true, 0, false, "2.jpg", 1, false},
        {"after a failed step, the same picture again", true, 1, true, "0.jpg", 2, false},
        {"a step the order does not cover ends the show", true, 2, false, "end", 2, true},
        {"past the count", true, 3, false, "end", 3, true},
    };
    for (const Case& c : cases) Expect(c, PlanForward(ShowAt(c)));
}

TEST(StepPlan, BackGoesToThePictureBeforeOrTheStartCard) {
    // Back from pos p shows SlideOrder[p - 2] and moves to p - 1, and pos 1 goes to the start
    // card. After a failed step it shows SlideOrder[p - 1] again at the same pos, so a failed pos
    // 2 gives "0.jpg".
    const Case cases[] = {
        {"no show", false, 2, false, "nothing", 0, false},
        {"before the start card", true, -1, false, "nothing", 0, false},
        {"on the start card", true, 0, false, "nothing", 0, false},
        {"on the first picture", true, 1, false, "start", 0, false},
        {"on the second picture", true, 2, false, "2.jpg", 1, false},
        {"after a failed step, what was on screen", true, 2, true, "0.jpg", 2, false},
        {"after a failed first step, the start card", true, 0, true, "start", 0, false},
        {"a step the order does not cover", true, 4, false, "nothing", 0, false},
    };
    for (const Case& c : cases) Expect(c, PlanBack(ShowAt(c)));
}

}  // namespace
