#pragma once

#include <cstddef>
#include <span>

/// The EXIF Orientation (1..8) of a JPEG held in memory; 1 when the tag is absent or
/// anything on the way to it is malformed. Reads only within [data, data + size).
[[nodiscard]] int ReadExifOrientation(const unsigned char* data, std::size_t size);

/// The JPEG thumbnail that the EXIF segment of a JPEG held in memory carries in its second
/// directory (IFD1), where it lies inside that segment; empty when there is none or anything
/// on the way to it is malformed. Only located: whether its bytes are a JPEG is the caller's
/// to find out. Reads only within [data, data + size).
[[nodiscard]] std::span<const unsigned char> FindExifThumbnail(const unsigned char* data, std::size_t size);

/// True for the orientations that turn the picture a quarter turn (width and height swap).
[[nodiscard]] constexpr bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}
