#pragma once

#include <cstddef>
#include <vector>

#include <QImage>

/// JPEG files made by code for the picture tests, libjpeg's own reading of them, and byte
/// surgery that damages them in one way each.
namespace jpeg_maker {

using Bytes = std::vector<unsigned char>;

enum class Colour { YCbCr, Gray, AdobeCmyk, AdobeYcck, PlainCmyk, Unknown2 };

struct Recipe {
    Colour colour = Colour::YCbCr;
    /// Luma sampling factors; chroma is always 1 x 1 (2 x 2 is 4:2:0, 2 x 1 is 4:2:2).
    int h_samp = 2;
    int v_samp = 2;
    bool progressive = false;
    bool arithmetic = false;
    /// A restart marker every this many MCUs; 0 for none.
    unsigned int restart_interval = 0;
    int quality = 92;
    /// One spectral band per scan, Ah = Al = 0: DC then AC 1..63, for each component in turn.
    bool two_band_scans = false;
};

/// A smooth colour picture with some edges and texture, like a small photo.
[[nodiscard]] QImage TestImage(int width, int height);

/// `image` encoded as the recipe says. CMYK and YCCK carry the ink that prints as the
/// image's colours: inverted under an Adobe segment, plain without one.
[[nodiscard]] Bytes Encode(const QImage& image, const Recipe& recipe = {});

/// libjpeg's full-size decode (to RGB, for colour spaces libjpeg converts itself).
[[nodiscard]] QImage ReferenceDecode(const Bytes& jpeg);

/// Mean absolute difference over all four bytes of every pixel of two RGB32 images of the
/// same size.
[[nodiscard]] double MeanError(const QImage& a, const QImage& b);

/// Where the first segment with marker `code` starts (at its 0xFF); aborts when none.
[[nodiscard]] std::size_t FindMarker(const Bytes& jpeg, unsigned char code);

/// Where the first scan's entropy data starts.
[[nodiscard]] std::size_t BodyStart(const Bytes& jpeg);

/// The picture with its baseline frame header (SOF0) rewritten by the given edits.
void SetFrameSize(Bytes& jpeg, int width, int height);
void SetFramePrecision(Bytes& jpeg, int bits);
void SetFrameCode(Bytes& jpeg, unsigned char code);
void SetFrameLength(Bytes& jpeg, int length);

/// The picture with its frame declaring `count` components, the segment length agreeing.
[[nodiscard]] Bytes WithComponents(const Bytes& jpeg, int count);

/// The picture with a comment right after the start marker claiming `claimed` bytes.
[[nodiscard]] Bytes WithLyingComment(const Bytes& jpeg, int claimed);

/// A progressive picture whose last scan is repeated until the file holds `scans` scans.
[[nodiscard]] Bytes WithScanCount(const Bytes& jpeg, int scans);

}  // namespace jpeg_maker
