#pragma once

#include <string>

#include "display.h"
#include "show.h"

inline const std::u16string kStartCardText = u"クリックすると始まります";
inline const std::u16string kEndCardText = u"終わりました";

/// Advances the show by one step: start card, next picture or end card. Reports no failure:
/// a failed step empties the picture and keeps SlidePos.
void SlideShow(Show& show, ShowDisplay& display);
