/*
 * Turns a JpegRecipe into a libjpeg encoding. CodingFor maps the recipe's colour space, sampling
 * and scan options onto a jpeg_kit::Coding. FillRow produces each row from the recipe's colour,
 * plus optional noise, in the input layout that coding expects. ExpectedColour reports what a
 * solid recipe should decode to, using the same Luma as FillRow for gray.
 */
#include "jpeg_fixtures.h"

#include <algorithm>
#include <cstdint>

namespace fixture {

namespace {

int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

/// A small deterministic noise value in -40..40 for pixel (x, y).
int Noise(int x, int y) {
    // Mixes the two coordinates so that neighbouring pixels differ; h % 81 is 0..80, so the result
    // spans -40..40.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 81) - 40;
}

int Luma(const Rgb& c) {
    // Integer weights summing to 1000, with 500 added so the division rounds to nearest: {200, 40,
    // 40} gives (59800 + 23480 + 4560 + 500) / 1000 = 88.
    return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
}

jpeg_kit::Coding CodingFor(const JpegRecipe& r) {
    jpeg_kit::Coding c;
    switch (r.space) {
    case ColourSpace::Gray:
        c.input = jpeg_kit::Input::Gray;
        break;
    case ColourSpace::YCbCr:
        c.input = jpeg_kit::Input::Rgb;
        break;
    case ColourSpace::Cmyk:
        c.input = jpeg_kit::Input::Cmyk;
        break;
    case ColourSpace::Ycck:
        c.input = jpeg_kit::Input::Cmyk;
        c.stored = jpeg_kit::Stored::Ycck;
        break;
    }
    // k444 gives 1 x 1, k422 gives 2 x 1 and k420 gives 2 x 2 luma sampling.
    c.h_samp = r.sampling == Sampling::k444 ? 1 : 2;
    c.v_samp = r.sampling == Sampling::k420 ? 2 : 1;
    if (r.progressive)
        c.scans = r.full_precision_scans ? jpeg_kit::Scans::FullPrecision : jpeg_kit::Scans::Progressive;
    c.arithmetic = r.arithmetic;
    c.restart_rows = r.restart_rows;
    c.quality = r.quality;
    return c;
}

/// Row `y` of the recipe's pixels in the encoder's input layout.
void FillRow(const JpegRecipe& r, int y, unsigned char* out) {
    for (int x = 0; x < r.width; ++x) {
        // Red and blue move with the noise and green against it, so textured pixels vary in hue as
        // well as brightness; Clamp keeps each channel within a byte.
        const int n = r.textured ? Noise(x, y) : 0;
        const Rgb c{Clamp(r.colour.r + n), Clamp(r.colour.g - n), Clamp(r.colour.b + n / 2)};
        switch (r.space) {
        case ColourSpace::Gray:
            *out++ = static_cast<unsigned char>(Luma(c));
            break;
        case ColourSpace::YCbCr:
            *out++ = static_cast<unsigned char>(c.r);
            *out++ = static_cast<unsigned char>(c.g);
            *out++ = static_cast<unsigned char>(c.b);
            break;
        case ColourSpace::Cmyk:
        case ColourSpace::Ycck:
            // Inverted (Adobe) ink with no black: the stored channels equal R, G, B.
            *out++ = static_cast<unsigned char>(c.r);
            *out++ = static_cast<unsigned char>(c.g);
            *out++ = static_cast<unsigned char>(c.b);
            *out++ = 255;
            break;
        }
    }
}

}  // namespace

Bytes MakeJpeg(const JpegRecipe& r) {
    return jpeg_kit::Encode(r.width, r.height, CodingFor(r), [&r](int y, unsigned char* row) { FillRow(r, y, row); });
}

Rgb ExpectedColour(const JpegRecipe& r) {
    if (r.space != ColourSpace::Gray) return r.colour;
    const int y = Luma(r.colour);
    return {y, y, y};
}

}  // namespace fixture
