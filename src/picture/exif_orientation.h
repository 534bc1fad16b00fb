#pragma once

#include <cstddef>

/// The EXIF Orientation (1..8) of a JPEG held in memory; 1 when the tag is absent or
/// anything on the way to it is malformed. Reads only within [data, data + size).
[[nodiscard]] int ReadExifOrientation(const unsigned char* data, std::size_t size);

/// True for the orientations that turn the picture a quarter turn (width and height swap).
[[nodiscard]] constexpr bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}
