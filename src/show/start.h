#pragma once

#include "key_source.h"
#include "show.h"

/// Starts a show: trims SlideCount for the pair layout, builds SlideOrder, arms the start card.
/// Returns false, changing nothing, when there are no pictures.
[[nodiscard]] bool StartShow(Show& show, bool answers, bool title, const KeySource& keys);
