#pragma once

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
