#pragma once

#include <vector>

/// A photo-like picture (smooth gradients, soft shapes, fine grain) of width x height,
/// encoded by libjpeg at quality 90 with 4:2:0 chroma, progressive or baseline.
/// With `patch_rgb` (0xRRGGBB) a flat square of that colour, a sixth of the shorter side,
/// sits at the centre, for telling pictures apart on screen.
[[nodiscard]] std::vector<unsigned char> MakePhotoJpeg(int width, int height, bool progressive, long patch_rgb = -1);
