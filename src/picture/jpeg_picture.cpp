#include "jpeg_picture.h"

#include <utility>

#include "exif_orientation.h"
#include "jpeg_decode.h"
#include "jpeg_header.h"
#include "picture_error.h"
#include "read_file.h"
#include "upright.h"

namespace {

[[nodiscard]] bool Covers(const QImage& image, QSize target)
{
    return !image.isNull() && image.width() >= target.width() &&
           image.height() >= target.height();
}

}  // namespace

std::unique_ptr<JpegPicture> JpegPicture::Load(const std::filesystem::path& path)
{
    PictureFile file = ReadPictureFileWithIdentity(path);
    auto picture = FromBytes(std::move(file.bytes));
    picture->identity_ = file.identity;
    return picture;
}

std::unique_ptr<JpegPicture> JpegPicture::FromBytes(std::vector<unsigned char> bytes)
{
    auto picture = std::make_unique<JpegPicture>(Key{});
    if (!bytes.empty()) {
        picture->orientation_ = ReadExifOrientation(bytes.data(), bytes.size());
        picture->size_ = OrientedSize(ReadJpegSize(bytes), picture->orientation_);
    }
    picture->bytes_ = std::move(bytes);
    return picture;
}

QImage JpegPicture::Scaled(QSize target)
{
    if (bytes_.empty()) {
        throw PictureError("Cannot draw the picture: the file is empty");
    }
    if (failure_) {
        throw PictureError(*failure_);
    }
    if (target.isEmpty()) {
        return QImage();
    }
    if (resampled_.size() == target) {
        return resampled_;
    }
    // Dropped before anything new is made, so that two sizes are never held at once.
    resampled_ = QImage();
    if (!Covers(decoded_, target) && !decoded_is_largest_) {
        decoded_ = QImage();
        try {
            // The scale is chosen for the stored picture, then the decode is turned upright
            // once and kept that way.
            decoded_ = ToUpright(DecodeJpeg(bytes_, OrientedSize(target, orientation_)), orientation_);
            if (decoded_.isNull()) {
                throw PictureError("Cannot draw the picture: not enough memory");
            }
        } catch (const PictureError& error) {
            // The bytes do not change, so neither would the next attempt.
            failure_ = error.what();
            decoded_ = QImage();
            throw;
        }
        // A decode that falls short is already the largest the decoder will make.
        decoded_is_largest_ = !Covers(decoded_, target);
    }
    if (decoded_.size() == target) {
        resampled_ = decoded_;
        return resampled_;
    }
    QImage scaled = decoded_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        throw PictureError("Cannot draw the picture: not enough memory");
    }
    resampled_ = scaled;
    return scaled;
}

bool JpegPicture::NeedsDecode(QSize target) const
{
    return !bytes_.empty() && !failure_ && !target.isEmpty() && resampled_.size() != target &&
           !Covers(decoded_, target) && !decoded_is_largest_;
}

QImage JpegPicture::ScaledFromKept(QSize target) const
{
    if (decoded_.isNull() || target.isEmpty()) {
        return QImage();
    }
    return decoded_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

JpegDecode JpegPicture::TakeDecode()
{
    JpegDecode decode{std::exchange(decoded_, QImage()), std::exchange(decoded_is_largest_, false),
                      std::exchange(failure_, std::nullopt), std::exchange(resampled_, QImage())};
    return decode;
}

void JpegPicture::AdoptDecode(JpegDecode decode)
{
    decoded_ = std::move(decode.image);
    decoded_is_largest_ = decode.is_largest;
    failure_ = std::move(decode.failure);
    resampled_ = std::move(decode.resampled);
}
