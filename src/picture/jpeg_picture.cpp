#include "jpeg_picture.h"

#include <utility>

#include "jpeg_decode.h"
#include "jpeg_header.h"
#include "picture_error.h"
#include "read_file.h"

namespace {

[[nodiscard]] bool Covers(const QImage& image, QSize target)
{
    return !image.isNull() && image.width() >= target.width() &&
           image.height() >= target.height();
}

}  // namespace

std::unique_ptr<JpegPicture> JpegPicture::Load(const std::filesystem::path& path)
{
    return FromBytes(ReadPictureFile(path));
}

std::unique_ptr<JpegPicture> JpegPicture::FromBytes(std::vector<unsigned char> bytes)
{
    auto picture = std::make_unique<JpegPicture>(Key{});
    if (!bytes.empty()) {
        picture->size_ = ReadJpegSize(bytes);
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
    if (!Covers(decoded_, target) && !decoded_is_largest_) {
        try {
            decoded_ = DecodeJpeg(bytes_, target);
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
        return decoded_;
    }
    QImage scaled = decoded_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        throw PictureError("Cannot draw the picture: not enough memory");
    }
    return scaled;
}
