#pragma once

// Declared only: the X server benchmark includes this after Xlib, whose macros clash with
// Qt's headers.
class QSize;

/// Where a picture lands in the area: top-left corner and size, in the area's pixels.
struct FitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const FitRect&, const FitRect&) = default;
};

/// Fits a w x h picture into a cw x ch area keeping its aspect ratio, enlarging small
/// pictures, centred. Quotients are formed in long double and truncated from it.
[[nodiscard]] FitRect FitPicture(int w, int h, int cw, int ch);

/// The device pixels a picture fitted as `fit` is resampled to at `pixel_ratio` device pixels
/// to one logical pixel; the area and the worker both use it, so their decodes always match.
[[nodiscard]] QSize DecodeTarget(const FitRect& fit, double pixel_ratio);
