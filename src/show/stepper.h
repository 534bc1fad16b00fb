#pragma once

#include <cstdint>
#include <string>

#include "display.h"
#include "show.h"

inline const std::u16string kStartCardText = u"クリックすると始まります";
inline const std::u16string kEndCardText = u"終わりました";

/// The FileList index of the picture of step `pos`, or -1 when the order (possibly left over
/// from before a rescan) does not cover that step or points outside the list.
[[nodiscard]] std::int32_t CoveredIndex(const Show& show, std::int32_t pos);

/// Advances the show by one step: start card, next picture or end card. Reports no failure:
/// a failed step empties the picture and keeps SlidePos.
void SlideShow(Show& show, ShowDisplay& display);
