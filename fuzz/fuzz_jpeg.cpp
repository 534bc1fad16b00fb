// Fuzzes the picture path a show takes: the file's bytes are loaded as a picture, made into the
// overview's thumbnail (the EXIF thumbnail, or a glance at a progressive file's first scans),
// then drawn at the size it gets in the main window's area, then once more at a smaller size,
// which reuses the kept decode. Refusals are PictureError, or a null thumbnail; anything else
// (a crash, a sanitizer report, an image of the wrong size) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QImage>
#include <QSize>

#include "picture/fit.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "picture/thumbnail.h"

namespace {

constexpr int kAreaWidth = 831;
constexpr int kAreaHeight = 612;
// The overview's tile at the designed size.
constexpr int kTileWidth = 132;
constexpr int kTileHeight = 80;

void Draw(JpegPicture& picture, QSize target) {
    const QImage image = picture.Scaled(target);
    if (target.isEmpty()) return;
    if (image.size() != target || image.format() != QImage::Format_RGB32) {
        std::fprintf(stderr, "Scaled(%dx%d) gave %dx%d in format %d\n", target.width(), target.height(),
                     image.width(), image.height(), static_cast<int>(image.format()));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto picture = JpegPicture::FromBytes(std::vector<unsigned char>(data, data + size));
        const QSize s = picture->size();
        const FitRect tile = FitPicture(s.width(), s.height(), kTileWidth, kTileHeight);
        const QImage thumbnail = MakeThumbnail(*picture, QSize(kTileWidth, kTileHeight));
        if (!thumbnail.isNull() && (thumbnail.size() != QSize(std::max(1, tile.width), std::max(1, tile.height)) ||
                                    thumbnail.format() != QImage::Format_RGB32)) {
            std::fprintf(stderr, "MakeThumbnail gave %dx%d in format %d\n", thumbnail.width(), thumbnail.height(),
                         static_cast<int>(thumbnail.format()));
            std::abort();
        }
        const FitRect fit = FitPicture(s.width(), s.height(), kAreaWidth, kAreaHeight);
        Draw(*picture, QSize(fit.width, fit.height));
        Draw(*picture, QSize(fit.width / 3, fit.height / 3));
    } catch (const PictureError&) {
        // A refused picture is the expected outcome for most inputs.
    }
    return 0;
}
