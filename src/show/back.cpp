#include "back.h"

#include <cstddef>
#include <cstdint>

#include "stepper.h"

void SlideBack(Show& show, ShowDisplay& display) {
    if (!show.ShowRunning || show.SlidePos < 0) return;
    // On screen is step SlidePos - 1 (-1 being the start card), or nothing after a failed
    // forward step; going back shows the step before what is on screen, or what was there.
    const std::int32_t target = show.LastStepFailed ? show.SlidePos - 1 : show.SlidePos - 2;
    if (target < -1) return;
    std::int32_t index = -1;
    if (target >= 0) {
        // Steps behind the position were shown on the way here; anything else is a state
        // no step makes, and is left alone.
        if (target >= show.SlideCount) return;
        index = CoveredIndex(show, target);
        if (index < 0) return;
    }
    try {
        if (target == -1) {
            display.DrawCard(kStartCardText);
        } else {
            display.LoadPicture(show.FileList[static_cast<std::size_t>(index)]);
        }
        show.SlidePos = target + 1;
        show.LastStepFailed = false;
    } catch (...) {
        try {
            display.ClearPicture();
        } catch (...) {
            // Nothing is reported, not even a failure to empty the picture.
        }
    }
}
