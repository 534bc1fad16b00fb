/*
 * Checks which FileList entry NextPicturePath names for the next forward step, with the Show
 * fields set by hand rather than through StartShow. It must return the address of the entry
 * itself. It must return null when the show is stopped, when the next step is a card, or when
 * SlideOrder at that position is missing, negative or past the list.
 */
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "show/show.h"
#include "show/step_plan.h"

namespace {

struct Case {
    const char* what;
    bool running;
    std::int32_t pos;
    std::int32_t count;
    std::vector<std::int32_t> order;
    /// The FileList index expected, or -1 for none.
    std::int32_t expected;
};

TEST(NextPicturePath, NamesTheFileOfTheNextForwardStepOnly) {
    // With pos between 0 and count − 1 and a valid order entry, the answer is
    // FileList[order[pos]]; e.g. pos 2 with order {2, 0, 1} gives entry 1. pos −1 is the start
    // card and pos ≥ count is the end card, so neither names a picture.
    const Case cases[] = {
        {"not running", false, 0, 3, {2, 0, 1}, -1},
        {"start card next", true, -1, 3, {2, 0, 1}, -1},
        {"first picture next", true, 0, 3, {2, 0, 1}, 2},
        {"last picture next", true, 2, 3, {2, 0, 1}, 1},
        {"end card next", true, 3, 3, {2, 0, 1}, -1},
        {"past the end", true, 7, 3, {2, 0, 1}, -1},
        {"trimmed count hides the last entry", true, 2, 2, {1, 0, 2}, -1},
        // A rescan can leave an order that is shorter than the new list, or points past it.
        {"order shorter than the count", true, 2, 4, {1, 0}, -1},
        {"order points past the list", true, 1, 3, {0, 9, 1}, -1},
        {"negative entry", true, 0, 3, {-1, 0, 1}, -1},
    };
    for (const Case& c : cases) {
        Show show;
        show.FileList = {"/a/0.jpg", "/a/1.jpg", "/a/2.jpg"};
        show.SlideCount = c.count;
        show.SlideOrder = c.order;
        show.SlidePos = c.pos;
        show.ShowRunning = c.running;
        const std::filesystem::path* next = NextPicturePath(show);
        if (c.expected < 0) {
            EXPECT_EQ(next, nullptr) << c.what;
        } else {
            ASSERT_NE(next, nullptr) << c.what;
            // Comparing addresses checks that the pointer is into show.FileList itself and not
            // into a copy.
            EXPECT_EQ(next, &show.FileList[static_cast<std::size_t>(c.expected)]) << c.what;
        }
    }
}

}  // namespace
