#include "stepper.h"

#include <cstddef>
#include <cstdint>

std::int32_t CoveredIndex(const Show& show, std::int32_t pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= show.SlideOrder.size()) return -1;
    const std::int32_t i = show.SlideOrder[static_cast<std::size_t>(pos)];
    if (i < 0 || static_cast<std::size_t>(i) >= show.FileList.size()) return -1;
    return i;
}

void SlideShow(Show& show, ShowDisplay& display) {
    if (!show.ShowRunning) return;
    try {
        if (show.SlidePos == -1) {
            display.DrawCard(kStartCardText);
            show.SlidePos = 0;
            show.LastStepFailed = false;
            return;
        }
        if (show.SlidePos < show.SlideCount) {
            const std::int32_t i = CoveredIndex(show, show.SlidePos);
            if (i >= 0) {
                display.LoadPicture(show.FileList[static_cast<std::size_t>(i)]);
                ++show.SlidePos;
                show.LastStepFailed = false;
                return;
            }
            // The first position that the order does not cover ends the show.
        }
        display.DrawCard(kEndCardText);
        display.ShowSettings();
        show.ShowRunning = false;
        show.LastStepFailed = false;
    } catch (...) {
        show.LastStepFailed = true;
        try {
            display.ClearPicture();
        } catch (...) {
            // Nothing is reported, not even a failure to empty the picture.
        }
    }
}
