#pragma once

#include "jpeg_encode.h"

/// Small solid or textured JPEGs for the robustness tests and the fuzz seeds, in every coding
/// the program must show. jpeg_surgery.h damages them.
namespace fixture {

using jpeg_kit::Bytes;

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

}  // namespace fixture
