#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "show/show.h"

inline const std::u16string kStartCardText = u"クリックすると始まります";
inline const std::u16string kEndCardText = u"終わりました";
/// Between the questions and their answers, when the answers come at the end of the round.
inline const std::u16string kAnswersCardText = u"答え合わせ";

/// What a step will do, worked out before it is drawn, so that whoever must prepare for it
/// (the worker that reads its file, the presenter's next pane) asks the same rule the step
/// itself follows.
struct StepPlan {
    enum class Kind {
        /// The step does nothing (no show, or nowhere to go back to).
        Nothing,
        /// It draws the card `card`.
        Card,
        /// It loads the picture `*picture`.
        Picture,
    };
    Kind kind = Kind::Nothing;
    /// The card's text for Card: kStartCardText, kAnswersCardText or kEndCardText.
    const std::u16string* card = nullptr;
    /// The file for Picture; points into Show::FileList, valid until the list next changes.
    const std::filesystem::path* picture = nullptr;
    /// SlidePos once the step has been drawn.
    std::int32_t pos = -1;
    /// The end card: the settings window comes back and the show stops.
    bool ends = false;
};

/// How many steps lie between the start card and the end card: SlideCount, and the answers
/// card with the questions shown twice when the answers come at the end.
[[nodiscard]] std::int32_t StepCount(const Show& show);

/// The FileList index of the picture of step `pos`, or -1 when the order (possibly left over
/// from before a rescan) does not cover that step or points outside the list.
[[nodiscard]] std::int32_t CoveredIndex(const Show& show, std::int32_t pos);

/// The next forward step: the start card, the next picture, or the end card at the first
/// step the order does not cover; nothing while no show runs.
[[nodiscard]] StepPlan PlanForward(const Show& show);

/// The back step: from the picture of step s to that of step s - 1, from the first picture to
/// the start card; after a failed forward step, what was on screen before it. Nothing on the
/// start card, before it and once the end card is drawn.
[[nodiscard]] StepPlan PlanBack(const Show& show);

/// The jump to step `step` (0 is the first after the start card): it draws that step's
/// picture, or the answers card, and leaves SlidePos at step + 1, so that back and forward go
/// on from there. Nothing while no show runs, before its start card is drawn, or for a step
/// outside the show.
[[nodiscard]] StepPlan PlanJump(const Show& show, std::int32_t step);

/// The file the next forward step will load, or nullptr when that step draws a card or the
/// show is not running.
[[nodiscard]] const std::filesystem::path* NextPicturePath(const Show& show);

/// The file the back step would load now, or nullptr when it draws a card or does nothing.
[[nodiscard]] const std::filesystem::path* BackPicturePath(const Show& show);
