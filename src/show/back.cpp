#include "back.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "stepper.h"

namespace {

/// Where going back leads: the step shown then (-1 for the start card) and its picture's
/// FileList index (-1 for the card); nothing when going back does nothing.
struct BackTarget {
    std::int32_t step = -1;
    std::int32_t index = -1;
};

std::optional<BackTarget> BackTargetOf(const Show& show) {
    if (!show.ShowRunning || show.SlidePos < 0) return std::nullopt;
    // On screen is step SlidePos - 1 (-1 being the start card), or nothing after a failed
    // forward step; going back shows the step before what is on screen, or what was there.
    const std::int32_t target = show.LastStepFailed ? show.SlidePos - 1 : show.SlidePos - 2;
    if (target < -1) return std::nullopt;
    if (target == -1) return BackTarget{};
    // Steps behind the position were shown on the way here; anything else is a state no step
    // makes, and is left alone.
    if (target >= show.SlideCount) return std::nullopt;
    const std::int32_t index = CoveredIndex(show, target);
    if (index < 0) return std::nullopt;
    return BackTarget{target, index};
}

}  // namespace

const std::filesystem::path* BackPicturePath(const Show& show) {
    const std::optional<BackTarget> back = BackTargetOf(show);
    if (!back || back->index < 0) return nullptr;
    return &show.FileList[static_cast<std::size_t>(back->index)];
}

void SlideBack(Show& show, ShowDisplay& display) {
    const std::optional<BackTarget> back = BackTargetOf(show);
    if (!back) return;
    try {
        if (back->index < 0) {
            display.DrawCard(kStartCardText);
        } else {
            display.LoadPicture(show.FileList[static_cast<std::size_t>(back->index)]);
        }
        show.SlidePos = back->step + 1;
        show.LastStepFailed = false;
    } catch (...) {
        try {
            display.ClearPicture();
        } catch (...) {
            // Nothing is reported, not even a failure to empty the picture.
        }
    }
}
