/*
 * Tests the answers-at-the-end round and the step queries on shows of numbered pictures. Each test
 * starts a show with fixed pair keys, steps it forward or back against a RecordingDisplay, and
 * compares whole strings built from the roles or the recorded events. One table checks roles,
 * question counts and question steps for every kind of show.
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
#include "show/step_roles.h"
#include "test_support.h"

namespace {

using present_test::RecordingDisplay;
using show_test::FixedKeys;

/// A show of `pictures` named 0.jpg, 1.jpg, …
Show Pictures(std::int32_t pictures) {
    Show show;
    // SlideCount matches FileList, so every picture is in play.
    for (std::int32_t i = 0; i < pictures; ++i) show.FileList.push_back(std::to_string(i) + ".jpg");
    show.SlideCount = pictures;
    return show;
}

/// Every step's role, "T" for the title, "Q2" for question 2 ("Q2*" shown again with its
/// answer), "A2" for its answer, "C" for the answers card.
std::string Roles(const Show& show) {
    std::string roles;
    // Roles are joined by single spaces. For example, three singles with a title give "T Q1 Q2".
    for (std::int32_t step = 0; step < StepCount(show); ++step) {
        const StepRole role = RoleOf(show, step);
        if (!roles.empty()) roles += ' ';
        switch (role.kind) {
        case StepRole::Kind::None:
            // A step with no role would show as "-". None of the expected strings contain one.
            roles += '-';
            break;
        case StepRole::Kind::Title:
            roles += 'T';
            break;
        case StepRole::Kind::Question:
            roles += 'Q' + std::to_string(role.number) + (role.again ? "*" : "");
            break;
        case StepRole::Kind::Answer:
            roles += 'A' + std::to_string(role.number);
            break;
        case StepRole::Kind::Card:
            roles += 'C';
            break;
        }
    }
    return roles;
}

std::string Joined(const std::vector<std::string>& events) {
    std::string all;
    // Puts spaces only between events, so a single event has no leading space.
    for (const std::string& e : events) all += (all.empty() ? "" : " ") + e;
    return all;
}

TEST(AnswersRound, RunsTheQuestionsThenTheCardThenEachQuestionWithItsAnswerInTheSameOrder) {
    // The title is 0.jpg, and the pairs are 1-2, 3-4 and 5-6.
    Show show = Pictures(7);  // a title and three pairs
    // Pair keys: the second pair first, then the third, then the first.
    FixedKeys keys({2, 0, 1});
    ASSERT_TRUE(StartShow(show, true, true, keys.Source(), true));
    // 11 steps: the title, three questions (3, 5, 1), the answers card, and then 3 4, 5 6, 1 2
    // again, each question with its answer.
    EXPECT_EQ(StepCount(show), 11);
    RecordingDisplay display;
    // 13 clicks: the start card, the 11 steps, then the end card, whose click also records the
    // return to settings.
    for (int i = 0; i < 13; ++i) SlideShow(show, display);
    EXPECT_EQ(Joined(display.events),
              "card:start load:0.jpg load:3.jpg load:5.jpg load:1.jpg card:answers "
              "load:3.jpg load:4.jpg load:5.jpg load:6.jpg load:1.jpg load:2.jpg card:end settings");
    EXPECT_FALSE(show.ShowRunning);
}

TEST(AnswersRound, BackCrossesTheCardAndTheCountRunsOverThePictures) {
    Show show = Pictures(4);  // two pairs, no title
    // Keys {0, 1} keep the pairs in order, so the questions are 0.jpg and 2.jpg.
    FixedKeys keys({0, 1});
    ASSERT_TRUE(StartShow(show, true, false, keys.Source(), true));
    RecordingDisplay display;
    // start, q0, q2, card, q0 (the first picture after the card)
    for (int i = 0; i < 5; ++i) SlideShow(show, display);
    display.events.clear();
    SlideBack(show, display);
    SlideBack(show, display);
    // The first back moves from 0.jpg to the answers card, and the second crosses the card to the
    // last question, 2.jpg.
    EXPECT_EQ(Joined(display.events), "card:answers load:2.jpg");
    SlideShow(show, display);
    EXPECT_EQ(display.events.back(), "card:answers");

    // Pictures shown by the end of each step: the card adds none.
    std::vector<std::int32_t> shown;
    // Runs through StepCount inclusive: 8 values for the 7 steps "Q1 Q2 C Q1* A1 Q2* A2". For
    // example, PicturesBefore(4) is still 2, because step 3 is the card.
    for (std::int32_t step = 0; step <= StepCount(show); ++step) shown.push_back(PicturesBefore(show, step));
    EXPECT_EQ(shown, (std::vector<std::int32_t>{0, 1, 2, 2, 3, 4, 5, 6}));
}

TEST(StepRoles, NumberQuestionsAndAnswersInEveryKindOfShow) {
    struct Case {
        const char* what;
        std::int32_t pictures;
        bool pairs;
        bool title;
        bool answersAtEnd;
        std::string roles;
        std::int32_t questions;
        std::vector<std::int32_t> stepOfQuestion;  // for questions 0, 1, 2, … questions + 1
    };
    // For example, in "pairs with a title, an odd picture out", 0.jpg is the title, 1-2 and 3-4
    // are pairs, and 5.jpg is left out. Questions are numbered from 1, so question 0 and question
    // 3 have no step (-1).
    const Case cases[] = {
        {"single", 3, false, false, false, "Q1 Q2 Q3", 3, {-1, 0, 1, 2, -1}},
        {"single with a title", 3, false, true, false, "T Q1 Q2", 2, {-1, 1, 2, -1}},
        {"single ignores the answers at the end", 2, false, false, true, "Q1 Q2", 2, {-1, 0, 1, -1}},
        {"pairs", 4, true, false, false, "Q1 A1 Q2 A2", 2, {-1, 0, 2, -1}},
        {"pairs with a title, an odd picture out", 6, true, true, false, "T Q1 A1 Q2 A2", 2, {-1, 1, 3, -1}},
        {"answers at the end", 5, true, true, true, "T Q1 Q2 C Q1* A1 Q2* A2", 2, {-1, 1, 2, -1}},
        {"answers at the end of one pair", 2, true, false, true, "Q1 C Q1* A1", 1, {-1, 0, -1}},
        {"a title alone has nothing to hold back", 1, true, true, true, "T", 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show show = Pictures(c.pictures);
        FixedKeys keys(std::vector<std::int32_t>(static_cast<std::size_t>(c.pictures), 0));
        ASSERT_TRUE(StartShow(show, c.pairs, c.title, keys.Source(), c.answersAtEnd));
        EXPECT_EQ(Roles(show), c.roles);
        EXPECT_EQ(QuestionCount(show), c.questions);
        std::vector<std::int32_t> steps;
        for (std::int32_t n = 0; n <= c.questions + 1; ++n) steps.push_back(StepOfQuestion(show, n));
        EXPECT_EQ(steps, c.stepOfQuestion);
        // Steps outside 0 to StepCount - 1 have no role, on either side.
        EXPECT_EQ(RoleOf(show, -1).kind, StepRole::Kind::None);
        EXPECT_EQ(RoleOf(show, StepCount(show)).kind, StepRole::Kind::None);
    }
}

TEST(AnswersRound, ANewStartWithoutItRunsAsBefore) {
    Show show = Pictures(4);
    FixedKeys round({0, 1});
    ASSERT_TRUE(StartShow(show, true, false, round.Source(), true));
    FixedKeys plain({0, 1});
    // Omitting the last argument must clear the AnswersAtEnd left by the first start.
    ASSERT_TRUE(StartShow(show, true, false, plain.Source()));
    EXPECT_FALSE(show.AnswersAtEnd);
    // An unshuffled order and 4 steps mean there is no card and no repeats.
    EXPECT_EQ(show.SlideOrder, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(StepCount(show), 4);
}

}  // namespace
