#include "run/room_move.h"

RoomMove MoveFor(bool blanked, const std::optional<Reveal>& reveal, bool forward) {
    // While blank, the room sees nothing of a stage or a step.
    if (blanked) return RoomMove::Unblank;
    // A stage is drawn from what is at hand, as the step's own picture would be.
    if (reveal && (forward ? !reveal->Whole() : reveal->stage > 1)) return RoomMove::Stage;
    return RoomMove::Step;
}
