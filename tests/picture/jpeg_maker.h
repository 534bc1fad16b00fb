#pragma once

#include <QImage>

#include "jpeg_encode.h"

/// Photo-like JPEGs made from a QImage for the picture tests, and libjpeg's own reading of
/// them to compare with. jpeg_surgery.h damages them.
namespace jpeg_maker {

using jpeg_kit::Bytes;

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
    /// Progressive in full-precision scans: one DC scan, then AC 1..63 for each component, so
    /// that repeating the last scan stays a valid progression.
    bool full_precision_scans = false;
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

}  // namespace jpeg_maker
