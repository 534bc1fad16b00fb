#pragma once

#include <optional>

#include "show/reveal.h"

/// What a forward or back command (a click, a key, a press that may become a click) moves in
/// the room, first things first: a blank is only lifted; else the reveal on screen shows its
/// next or previous stage when it has one that way; else the show steps.
enum class RoomMove { Unblank, Stage, Step };

/// The move of a command going `forward` or back, with the area `blanked` or not and `reveal`
/// the reveal of the picture on screen.
[[nodiscard]] RoomMove MoveFor(bool blanked, const std::optional<Reveal>& reveal, bool forward);
