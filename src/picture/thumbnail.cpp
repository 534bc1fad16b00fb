#include "picture/thumbnail.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "picture/exif_orientation.h"
#include "picture/fit.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_header.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "picture/upright.h"

namespace {

/// How far the EXIF thumbnail's shape may be from the picture's. Cameras put a 3:2 picture
/// into a 4:3 thumbnail with black bars above and below; those must show the picture instead.
constexpr double kShapeTolerance = 0.02;

[[nodiscard]] QImage Fitted(const QImage& upright, QSize target) {
    if (upright.isNull()) {
        return QImage();
    }
    if (upright.size() == target) {
        return upright;
    }
    return upright.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

/// The EXIF thumbnail of `picture` upright at `target`, when it serves; nothing otherwise.
[[nodiscard]] std::optional<QImage> FromExifThumbnail(const JpegPicture& picture, QSize target) {
    const std::vector<unsigned char>& bytes = picture.bytes();
    const std::span<const unsigned char> embedded = FindExifThumbnail(bytes.data(), bytes.size());
    if (embedded.empty()) {
        return std::nullopt;
    }
    const int orientation = picture.orientation();
    const QSize stored = OrientedSize(picture.size(), orientation);
    const QSize stored_target = OrientedSize(target, orientation);
    try {
        const QSize small = ReadJpegHeader(embedded).size;
        // Never drawn larger than it is.
        if (small.width() < stored_target.width() || small.height() < stored_target.height()) {
            return std::nullopt;
        }
        const double shape = double(small.width()) / small.height();
        const double picture_shape = double(stored.width()) / stored.height();
        if (std::abs(shape / picture_shape - 1.0) > kShapeTolerance) {
            return std::nullopt;
        }
        // Turned as the picture is: cameras store the thumbnail as they store the picture.
        QImage image = Fitted(ToUpright(DecodeJpeg(embedded, stored_target), orientation), target);
        if (image.isNull()) {
            return std::nullopt;
        }
        return image;
    } catch (const PictureError&) {
        // Not a JPEG, damaged, or over a limit: the picture itself is decoded instead.
        return std::nullopt;
    }
}

}  // namespace

QImage MakeThumbnail(JpegPicture& picture, QSize box) {
    try {
        const QSize size = picture.size();
        const FitRect fit = FitPicture(size.width(), size.height(), box.width(), box.height());
        const QSize target(std::max(1, fit.width), std::max(1, fit.height));
        if (picture.bytes().empty()) {
            // Empty, or decoded already: the picture knows what to do.
            return picture.Scaled(target);
        }
        if (std::optional<QImage> exif = FromExifThumbnail(picture, target)) {
            return *exif;
        }
        const int orientation = picture.orientation();
        return Fitted(ToUpright(DecodeJpegGlance(picture.bytes(), OrientedSize(target, orientation)), orientation),
                      target);
    } catch (...) {
        // Damaged or out of memory: the overview keeps a placeholder.
        return QImage();
    }
}
