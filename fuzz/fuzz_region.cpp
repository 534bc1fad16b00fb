// Fuzzes the decode of a part of a picture, as a reveal's zoom asks for it: the input is the
// file, and the part and the size it is drawn at come from a hash of the input, so that every
// mutation also moves the part (partly outside the picture at times) and changes its scale.
// Refusals are PictureError; anything else (a crash, a sanitizer report, an image of the
// wrong size) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <QImage>
#include <QRect>
#include <QSize>

#include "picture/exif_orientation.h"
#include "picture/jpeg_header.h"
#include "picture/jpeg_region.h"
#include "picture/picture_error.h"
#include "picture/upright.h"

namespace {

/// The largest side drawn: enough for every DCT scale on a small picture, and quick.
constexpr int kMaxTargetSide = 700;

[[nodiscard]] std::uint64_t Hash(std::span<const unsigned char> bytes) {
    std::uint64_t h = 14695981039346656037u;  // FNV-1a
    for (const unsigned char b : bytes) h = (h ^ b) * 1099511628211u;
    return h;
}

/// Takes `range` values off `h`: a number in [0, range).
[[nodiscard]] int Take(std::uint64_t& h, int range) {
    const int value = static_cast<int>(h % static_cast<std::uint64_t>(range));
    h = h / static_cast<std::uint64_t>(range) + (h >> 59) * 0x9e3779b97f4a7c15u;
    return value;
}

void Draw(std::span<const unsigned char> bytes, QRect region, QSize target) {
    try {
        const QImage image = DecodeRegion(bytes, region, target);
        if (image.size() != target || image.format() != QImage::Format_RGB32) {
            std::fprintf(stderr, "DecodeRegion(%d,%d %dx%d -> %dx%d) gave %dx%d in format %d\n", region.x(),
                         region.y(), region.width(), region.height(), target.width(), target.height(), image.width(),
                         image.height(), static_cast<int>(image.format()));
            std::abort();
        }
    } catch (const PictureError&) {
        // A refused picture, or a part outside it: the expected outcome for most inputs.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    QSize upright(64, 64);
    try {
        upright = OrientedSize(ReadJpegHeader(bytes).size, ReadExifOrientation(data, size));
    } catch (const PictureError&) {
        // No header: the decode must refuse the picture just the same.
    }
    std::uint64_t h = Hash(bytes);
    const int w = upright.width();
    const int ht = upright.height();
    // Anywhere from a little before the picture to a little past it, of any size within it.
    const QRect region(Take(h, w + 16) - 8, Take(h, ht + 16) - 8, 1 + Take(h, w), 1 + Take(h, ht));
    const QSize target(1 + Take(h, kMaxTargetSide), 1 + Take(h, kMaxTargetSide));
    Draw(bytes, region, target);
    // The zoom's first stage on the same picture, as the reveal asks for it.
    const QRect zoom = ZoomRegion(upright, QPoint(Take(h, w), Take(h, ht)), 8);
    Draw(bytes, zoom, zoom.size() * 2);
    return 0;
}
