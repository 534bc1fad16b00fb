#pragma once

#include <cstddef>
#include <vector>

/// JPEG files made by code for the robustness tests and the fuzz seeds: sound pictures
/// encoded with libjpeg in every coding the program must show, and byte surgery that
/// damages them in one precise way each.
namespace fixture {

using Bytes = std::vector<unsigned char>;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

enum class ColourSpace { YCbCr, Gray, Cmyk, Ycck };
enum class Sampling { k420, k422, k444 };

struct JpegRecipe {
    int width = 32;
    int height = 32;
    Rgb colour{200, 40, 40};
    /// Adds a noise pattern so that the body carries AC detail, not just DC.
    bool textured = false;
    ColourSpace space = ColourSpace::YCbCr;
    Sampling sampling = Sampling::k420;
    bool progressive = false;
    /// With progressive: one DC scan, then one scan of AC 1..63 per component, all at full
    /// precision, so that repeating the last scan stays a valid progression.
    bool full_precision_scans = false;
    bool arithmetic = false;
    /// A restart marker every this many MCU rows; 0 for none.
    int restart_rows = 0;
    int quality = 90;
};

/// Encodes a picture with libjpeg as the recipe says. CMYK and YCCK get an Adobe marker and
/// hold inverted ink, so that they decode to the recipe's colour.
[[nodiscard]] Bytes MakeJpeg(const JpegRecipe& recipe);

/// The colour a solid (untextured) recipe decodes to: its colour, or its luma when gray.
[[nodiscard]] Rgb ExpectedColour(const JpegRecipe& recipe);

/// One marker segment as it lies in the file. For a scan, `size` includes its entropy data.
struct Segment {
    std::size_t offset = 0;
    unsigned char code = 0;
    std::size_t size = 0;
};

/// The file's segments from the start marker to the end marker (or to where the walk can
/// go no further). Restart markers stay inside their scan.
[[nodiscard]] std::vector<Segment> Segments(const Bytes& jpeg);

/// The first segment with `code`; aborts when there is none (a fixture bug).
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

/// A progressive picture whose last scan is repeated until the file holds `scans` scans.
[[nodiscard]] Bytes WithScanCount(const Bytes& jpeg, int scans);

/// The first `size` bytes.
[[nodiscard]] Bytes Truncated(const Bytes& jpeg, std::size_t size);

/// Every bit flipped in `count` bytes of the body, starting `from` bytes into it.
[[nodiscard]] Bytes WithFlippedBody(const Bytes& jpeg, std::size_t from, std::size_t count);

}  // namespace fixture
