#pragma once

#include <cstdint>
#include <vector>

/// EXIF segments made by code, whole or malformed in one way each, and their insertion
/// into a JPEG.
namespace exif_maker {

using Bytes = std::vector<unsigned char>;

struct Entry {
    std::uint16_t tag = 0x0112;  // Orientation
    std::uint16_t type = 3;      // SHORT
    std::uint32_t count = 1;
    std::uint16_t value = 1;
};

struct Tiff {
    bool big_endian = false;
    /// Replaces the byte-order mark when not 0 (e.g. 'I' 'M').
    std::uint16_t order_mark = 0;
    std::uint16_t magic = 42;
    std::uint32_t ifd_offset = 8;
    /// The entry count written; -1 writes entries.size().
    int declared_entries = -1;
    std::vector<Entry> entries = {Entry{}};
};

/// The TIFF block: header, then the first directory at offset 8 with its entries.
[[nodiscard]] Bytes TiffBlock(const Tiff& tiff);

/// A complete APP1 segment (marker and length included) carrying "Exif\0\0" and `tiff`.
[[nodiscard]] Bytes ExifSegment(const Bytes& tiff);

/// `jpeg` with `segment` inserted right after its start marker.
[[nodiscard]] Bytes WithSegment(const Bytes& jpeg, const Bytes& segment);

/// `jpeg` with a little-endian EXIF segment giving `orientation`.
[[nodiscard]] Bytes WithOrientation(const Bytes& jpeg, std::uint16_t orientation);

}  // namespace exif_maker
