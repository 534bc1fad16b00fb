#pragma once

#include "show/key_source.h"
#include "show/show.h"

/// Starts a show: trims SlideCount for the pair layout, builds SlideOrder, arms the start card.
/// Returns false, changing nothing, when there are no pictures. With `answers_at_end` a pair
/// show runs its questions alone, then the answers card, then each question again followed by
/// its answer, in the same order (SlideOrder then holds more steps than SlideCount).
[[nodiscard]] bool StartShow(Show& show, bool answers, bool title, const KeySource& keys,
                             bool answers_at_end = false);
