#include "show/step_plan.h"

#include <cstddef>

namespace {

StepPlan CardStep(const std::u16string& text, std::int32_t pos, bool ends) {
    StepPlan plan;
    plan.kind = StepPlan::Kind::Card;
    plan.card = &text;
    plan.pos = pos;
    plan.ends = ends;
    return plan;
}

StepPlan PictureStep(const Show& show, std::int32_t index, std::int32_t pos) {
    StepPlan plan;
    plan.kind = StepPlan::Kind::Picture;
    plan.picture = &show.FileList[static_cast<std::size_t>(index)];
    plan.pos = pos;
    return plan;
}

/// Whether step `pos` is the answers card.
bool IsAnswersCard(const Show& show, std::int32_t pos) {
    return show.AnswersAtEnd && pos >= 0 && static_cast<std::size_t>(pos) < show.SlideOrder.size() &&
           show.SlideOrder[static_cast<std::size_t>(pos)] == kAnswersCardEntry;
}

}  // namespace

std::int32_t StepCount(const Show& show) {
    if (!show.AnswersAtEnd) return show.SlideCount;
    return static_cast<std::int32_t>(show.SlideOrder.size());
}

std::int32_t CoveredIndex(const Show& show, std::int32_t pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= show.SlideOrder.size()) return -1;
    const std::int32_t i = show.SlideOrder[static_cast<std::size_t>(pos)];
    if (i < 0 || static_cast<std::size_t>(i) >= show.FileList.size()) return -1;
    return i;
}

StepPlan PlanForward(const Show& show) {
    if (!show.ShowRunning) return {};
    if (show.SlidePos == -1) return CardStep(kStartCardText, 0, false);
    if (show.SlidePos < StepCount(show)) {
        if (IsAnswersCard(show, show.SlidePos)) return CardStep(kAnswersCardText, show.SlidePos + 1, false);
        const std::int32_t i = CoveredIndex(show, show.SlidePos);
        if (i >= 0) return PictureStep(show, i, show.SlidePos + 1);
        // The first position that the order does not cover ends the show.
    }
    return CardStep(kEndCardText, show.SlidePos, true);
}

StepPlan PlanBack(const Show& show) {
    if (!show.ShowRunning || show.SlidePos < 0) return {};
    // On screen is step SlidePos - 1 (-1 being the start card), or nothing after a failed
    // forward step; going back shows the step before what is on screen, or what was there.
    const std::int32_t target = show.LastStepFailed ? show.SlidePos - 1 : show.SlidePos - 2;
    if (target < -1) return {};
    if (target == -1) return CardStep(kStartCardText, 0, false);
    // Steps behind the position were shown on the way here; anything else is a state no step
    // makes, and is left alone.
    if (target >= StepCount(show)) return {};
    if (IsAnswersCard(show, target)) return CardStep(kAnswersCardText, target + 1, false);
    const std::int32_t index = CoveredIndex(show, target);
    if (index < 0) return {};
    return PictureStep(show, index, target + 1);
}

StepPlan PlanJump(const Show& show, std::int32_t step) {
    // Before the start card the room has seen nothing of the show: it begins with that card.
    if (!show.ShowRunning || show.SlidePos < 0) return {};
    if (step < 0 || step >= StepCount(show)) return {};
    if (IsAnswersCard(show, step)) return CardStep(kAnswersCardText, step + 1, false);
    const std::int32_t index = CoveredIndex(show, step);
    if (index < 0) return {};
    return PictureStep(show, index, step + 1);
}

const std::filesystem::path* NextPicturePath(const Show& show) {
    return PlanForward(show).picture;
}

const std::filesystem::path* BackPicturePath(const Show& show) {
    return PlanBack(show).picture;
}
