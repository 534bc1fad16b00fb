#include "stepper.h"

#include <cstddef>
#include <cstdint>

namespace {

/// The FileList index of step `pos`, or -1 when the order (possibly left over from before a
/// rescan) does not cover that step or points outside the list.
std::int32_t CoveredIndex(const Show& show, std::int32_t pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= show.SlideOrder.size()) return -1;
    const std::int32_t i = show.SlideOrder[static_cast<std::size_t>(pos)];
    if (i < 0 || static_cast<std::size_t>(i) >= show.FileList.size()) return -1;
    return i;
}

}  // namespace

void SlideShow(Show& show, ShowDisplay& display) {
    if (!show.ShowRunning) return;
    try {
        if (show.SlidePos == -1) {
            display.DrawCard(kStartCardText);
            show.SlidePos = 0;
            return;
        }
        if (show.SlidePos < show.SlideCount) {
            const std::int32_t i = CoveredIndex(show, show.SlidePos);
            if (i >= 0) {
                display.LoadPicture(show.FileList[static_cast<std::size_t>(i)]);
                ++show.SlidePos;
                return;
            }
            // The first position that the order does not cover ends the show.
        }
        display.DrawCard(kEndCardText);
        display.ShowSettings();
        show.ShowRunning = false;
    } catch (...) {
        try {
            display.ClearPicture();
        } catch (...) {
            // Nothing is reported, not even a failure to empty the picture.
        }
    }
}
