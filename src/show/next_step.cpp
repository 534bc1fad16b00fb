/*
 * For a running show whose SlidePos is in range, finds the file at the index CoveredIndex gives; a
 * negative index means none.
 */
#include "next_step.h"

#include <cstddef>
#include <cstdint>

#include "stepper.h"

const std::filesystem::path* NextPicturePath(const Show& show) {
    if (!show.ShowRunning || show.SlidePos < 0 || show.SlidePos >= show.SlideCount) return nullptr;
    const std::int32_t i = CoveredIndex(show, show.SlidePos);
    if (i < 0) return nullptr;
    return &show.FileList[static_cast<std::size_t>(i)];
}
