/*
 * Makes a synthetic photo-like JPEG. Per-axis sine waves, a horizontal and a vertical ramp, and
 * pseudo-random grain form each RGB row, which jpeg_kit::Encode asks for one row at a time. An
 * optional flat square marks the centre.
 */
#include "photo_jpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "jpeg_encode.h"

namespace {

// Clamping before narrowing keeps out-of-range sums from wrapping around.
[[nodiscard]] unsigned char Clamp(int v) {
    return static_cast<unsigned char>(std::clamp(v, 0, 255));
}

}  // namespace

std::vector<unsigned char> MakePhotoJpeg(int width, int height, bool progressive, long patch_rgb) {
    // Waves along each axis, tabulated so that a 24 MP picture takes a moment, not minutes.
    std::vector<int> wave_x(static_cast<std::size_t>(width));
    std::vector<int> wave_y(static_cast<std::size_t>(height));
    // Width plus height sine pairs instead of one per pixel: 10,000 against 24,000,000 for 6000 x
    // 4000.
    for (int x = 0; x < width; ++x) {
        wave_x[x] = static_cast<int>(40 * std::sin(x * 0.013) + 15 * std::sin(x * 0.11));
    }
    for (int y = 0; y < height; ++y) {
        wave_y[y] = static_cast<int>(40 * std::cos(y * 0.009) + 15 * std::cos(y * 0.07));
    }
    jpeg_kit::Coding coding;
    coding.scans = progressive ? jpeg_kit::Scans::Progressive : jpeg_kit::Scans::Sequential;
    // The fixed seed gives every call with the same arguments the same pixels. It advances once
    // per pixel, in the order Encode asks for rows.
    unsigned int seed = 12345;
    // half is a twelfth of the shorter side: 333 for 6000 x 4000. The square then covers x
    // 2668..3332 and y 1668..2332, 665 pixels a side.
    const int half = std::min(width, height) / 12;
    const auto in_patch = [&](int x, int y) {
        return patch_rgb >= 0 && std::abs(x - width / 2) < half && std::abs(y - height / 2) < half;
    };
    return jpeg_kit::Encode(width, height, coding, [&](int y, unsigned char* row) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // seed >> 28 keeps the generator's top four bits, 0..15.
            const int grain = static_cast<int>(seed >> 28) - 8;  // -8..7, like sensor noise
            // The red base ramps from 60 at the left edge towards 180 at the right, plus the
            // column's wave.
            const int base = 60 + 120 * x / width + wave_x[x];
            const int shade = wave_y[y] + grain;
            row[x * 3] = Clamp(base + shade);
            row[x * 3 + 1] = Clamp(90 + 100 * y / height + (wave_x[x] + wave_y[y]) / 2 + grain);
            row[x * 3 + 2] = Clamp(200 - base / 2 + shade / 2 + grain);
            if (in_patch(x, y)) {
                // patch_rgb is 0xRRGGBB, so the shifts and narrowing casts take out red, green and
                // blue in turn.
                row[x * 3] = static_cast<unsigned char>(patch_rgb >> 16);
                row[x * 3 + 1] = static_cast<unsigned char>(patch_rgb >> 8);
                row[x * 3 + 2] = static_cast<unsigned char>(patch_rgb);
            }
        }
    });
}
