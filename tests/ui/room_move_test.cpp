/*
 * Checks the order of priority in MoveFor. A blank is lifted before anything else. Otherwise a
 * reveal's stage moves. Only with neither does the show step. Each case is run forward (true) and
 * back (false).
 */
#include <optional>

#include <gtest/gtest.h>

#include "run/room_move.h"

namespace {

// A Zoom reveal at `stage`, with every other field left at its default.
[[nodiscard]] Reveal ZoomAt(int stage) {
    Reveal reveal;
    reveal.way = RevealWay::Zoom;
    reveal.stage = stage;
    return reveal;
}

TEST(RoomMoveTest, ABlankIsLiftedFirstThenAStageIsShownThenTheShowSteps) {
    struct Case {
        const char* what;
        bool blanked;
        std::optional<Reveal> reveal;
        RoomMove forward, back;
    };
    // The stage count of a Zoom reveal. At that stage, forward steps the show, but back returns
    // through the stages.
    const int last = RevealStages(RevealWay::Zoom);
    const Case cases[] = {
        {"nothing covered", false, std::nullopt, RoomMove::Step, RoomMove::Step},
        {"blank", true, std::nullopt, RoomMove::Unblank, RoomMove::Unblank},
        {"blank over a stage", true, ZoomAt(2), RoomMove::Unblank, RoomMove::Unblank},
        {"first stage", false, ZoomAt(1), RoomMove::Stage, RoomMove::Step},
        {"a middle stage", false, ZoomAt(2), RoomMove::Stage, RoomMove::Stage},
        // Back from the whole picture goes through its stages again.
        {"whole after its stages", false, ZoomAt(last), RoomMove::Step, RoomMove::Stage},
    };
    // SCOPED_TRACE labels both expectations of a case with its `what`.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoveFor(c.blanked, c.reveal, true), c.forward);
        EXPECT_EQ(MoveFor(c.blanked, c.reveal, false), c.back);
    }
}

}  // namespace
