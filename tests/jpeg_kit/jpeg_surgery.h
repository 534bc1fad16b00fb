#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "jpeg_encode.h"

/// Byte surgery on sound JPEG files: each edit damages or stretches them in one precise way.
namespace jpeg_kit {

/// One marker segment as it lies in the file. For a scan, `size` includes its entropy data.
struct Segment {
    std::size_t offset = 0;
    unsigned char code = 0;
    std::size_t size = 0;
};

/// The file's segments from the start marker to the end marker (or to where the walk can
/// go no further). Restart markers stay inside their scan.
[[nodiscard]] std::vector<Segment> Segments(const Bytes& jpeg);

/// The first segment with `code`; a fixture bug when there is none.
[[nodiscard]] Segment First(const Bytes& jpeg, unsigned char code);

/// The first frame header (SOF0..SOF15 except DHT, JPG and DAC).
[[nodiscard]] Segment Frame(const Bytes& jpeg);

/// Where the first scan's entropy data starts, just past its header.
[[nodiscard]] std::size_t BodyStart(const Bytes& jpeg);

/// Where the end marker starts.
[[nodiscard]] std::size_t EndMarker(const Bytes& jpeg);

// In-place edits of the frame header.
void SetFrameCode(Bytes& jpeg, unsigned char code);
void SetPrecision(Bytes& jpeg, int bits);
void SetSize(Bytes& jpeg, int width, int height);
void SetFrameLength(Bytes& jpeg, int length);

/// The picture with its frame header declaring `count` components (its length agrees).
[[nodiscard]] Bytes WithComponents(const Bytes& jpeg, int count);

/// The picture with a comment segment right after the start marker whose length claims
/// `claimed` bytes.
[[nodiscard]] Bytes WithComment(const Bytes& jpeg, int claimed);

/// The picture with an EXIF segment right after the start marker holding one Orientation
/// tag, in big-endian (Motorola) or little-endian (Intel) byte order.
[[nodiscard]] Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool big_endian);

/// An EXIF segment with a JPEG thumbnail, as a camera writes it: IFD0 with the Orientation,
/// IFD1 with the thumbnail's compression, offset and length, then the thumbnail's bytes.
struct ExifThumbnail {
    Bytes jpeg;
    int orientation = 1;
    bool big_endian = false;
    /// What the directories say instead of the truth, for damaged segments.
    std::optional<std::uint32_t> ifd1_offset;
    std::optional<std::uint32_t> thumbnail_offset;
    std::optional<std::uint32_t> thumbnail_length;
};

/// The picture with `exif` as a segment right after the start marker.
[[nodiscard]] Bytes WithExifThumbnail(const Bytes& jpeg, const ExifThumbnail& exif);

/// A progressive picture whose last scan is repeated until the file holds `scans` scans.
[[nodiscard]] Bytes WithScanCount(const Bytes& jpeg, int scans);

/// The first `size` bytes.
[[nodiscard]] Bytes Truncated(const Bytes& jpeg, std::size_t size);

/// Every bit flipped in `count` bytes of the body, starting `from` bytes into it.
[[nodiscard]] Bytes WithFlippedBody(const Bytes& jpeg, std::size_t from, std::size_t count);

}  // namespace jpeg_kit
