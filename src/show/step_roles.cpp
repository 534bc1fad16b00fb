/*
 * Maps a step of a started show to its part in the quiz and back, using only SlideCount, Titled,
 * Pairs and AnswersAtEnd, without reading SlideOrder. StepCount from the step plan bounds every
 * step. QuestionCount fixes where the answers card sits when answers come at the end, so RoleOf,
 * PicturesBefore and StepOfQuestion all follow the same layout.
 */
#include "show/step_roles.h"

#include <algorithm>

#include "show/step_plan.h"

namespace {

std::int32_t TitleSteps(const Show& show) {
    return show.Titled ? 1 : 0;
}

/// Question and answer in turn from step `first` on, numbered from 1.
StepRole InPairs(std::int32_t step, std::int32_t first, bool again) {
    const std::int32_t k = step - first;
    // Example: with a title and no answers card, first is 1; step 4 gives k 3, which is odd, so it
    // is the Answer to question 2.
    return {k % 2 == 0 ? StepRole::Kind::Question : StepRole::Kind::Answer, k / 2 + 1, again && k % 2 == 0};
}

}  // namespace

std::int32_t QuestionCount(const Show& show) {
    // max keeps the count at 0 when SlideCount is 0 yet a title is counted.
    const std::int32_t pictures = std::max(0, show.SlideCount - TitleSteps(show));
    return show.Pairs ? pictures / 2 : pictures;
}

StepRole RoleOf(const Show& show, std::int32_t step) {
    if (step < 0 || step >= StepCount(show)) return {};
    const std::int32_t title = TitleSteps(show);
    if (step < title) return {StepRole::Kind::Title, 0, false};
    if (!show.Pairs) return {StepRole::Kind::Question, step - title + 1, false};
    if (!show.AnswersAtEnd) return InPairs(step, title, false);
    const std::int32_t questions = QuestionCount(show);
    // Example: a title with 2 pairs at the end puts the questions at steps 1 and 2, the card at
    // step 3 and the pairs again at steps 4 to 7.
    if (step < title + questions) return {StepRole::Kind::Question, step - title + 1, false};
    if (step == title + questions) return {StepRole::Kind::Card, 0, false};
    return InPairs(step, title + questions + 1, true);
}

std::int32_t PicturesBefore(const Show& show, std::int32_t step) {
    const std::int32_t steps = std::clamp(step, 0, StepCount(show));
    if (!show.AnswersAtEnd) return steps;
    const std::int32_t card = TitleSteps(show) + QuestionCount(show);
    // Steps past the card count one picture fewer; in the layout above, step 5 gives 4.
    return steps > card ? steps - 1 : steps;
}

std::int32_t StepOfQuestion(const Show& show, std::int32_t number) {
    if (number < 1 || number > QuestionCount(show)) return -1;
    const std::int32_t title = TitleSteps(show);
    if (!show.Pairs || show.AnswersAtEnd) return title + number - 1;
    // Example: with a title and answers in turn, question 2 is at step 3.
    return title + 2 * (number - 1);
}
