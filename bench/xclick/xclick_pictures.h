#pragma once

#include <filesystem>
#include <string>

/// The colour of the patch at the centre of picture `index`: 25 colours, each at least 80
/// apart from any other in some channel and more than 40 from black and the window grey.
[[nodiscard]] long PatchColour(int index);

/// The picture `index` whose patch `rgb` shows, or -1 for none of the first `count`.
[[nodiscard]] int PictureShowing(long rgb, int count);

/// Writes `count` photo-like pictures p0.jpg ... with their patches into `folder`.
void WritePictures(const std::filesystem::path& folder, int width, int height, bool progressive, int count);
