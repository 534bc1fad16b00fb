/*
 * Converts libjpeg's CMYK pixels to RGB32 in place: XOR with 255 undoes plain CMYK's sense, then
 * each ink is scaled by black.
 */
#include "picture/cmyk.h"

#include <cstring>

namespace {

// Rounded to nearest: Mix(128, 255) = 32767 / 255 = 128.
[[nodiscard]] int Mix(int ink, int black) {
    return (ink * black + 127) / 255;
}

}  // namespace

void CmykToRgb(QImage& image, bool inverted) {
    const int flip = inverted ? 0 : 255;
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int k = pixel[3] ^ flip;
            const QRgb rgb = qRgb(Mix(pixel[0] ^ flip, k), Mix(pixel[1] ^ flip, k), Mix(pixel[2] ^ flip, k));
            std::memcpy(pixel, &rgb, sizeof rgb);
        }
    }
}
