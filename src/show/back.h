#pragma once

#include <filesystem>

#include "display.h"
#include "show.h"

/// Goes back one step: from the picture of step s to that of step s - 1, from the first
/// picture to the start card; after a failed forward step, shows again what was on screen
/// before it. Does nothing on the start card, before it and once the end card is drawn.
/// Reports no failure: a failed step empties the picture and changes no state.
void SlideBack(Show& show, ShowDisplay& display);

/// The file SlideBack would load now, or nullptr when it draws a card or does nothing.
/// Points into show.FileList: valid until the list next changes.
[[nodiscard]] const std::filesystem::path* BackPicturePath(const Show& show);
