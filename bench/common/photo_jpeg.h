#pragma once

#include <vector>

/// A photo-like picture (smooth gradients, soft shapes, fine grain) of width x height,
/// encoded by libjpeg at quality 90 with 4:2:0 chroma, progressive or baseline.
[[nodiscard]] std::vector<unsigned char> MakePhotoJpeg(int width, int height, bool progressive);
