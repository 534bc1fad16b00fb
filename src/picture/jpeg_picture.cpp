#include "picture/jpeg_picture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "picture/exif_orientation.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_header.h"
#include "picture/picture_error.h"
#include "picture/read_file.h"
#include "picture/upright.h"

namespace {

[[nodiscard]] bool Covers(const QImage& image, QSize target) {
    return !image.isNull() && image.width() >= target.width() && image.height() >= target.height();
}

/// The least of a file's start kept to tell its versions apart: the header, and with a
/// small header the first of the picture's data too.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

}  // namespace

std::unique_ptr<JpegPicture> JpegPicture::Load(const std::filesystem::path& path) {
    return Load(path, {});
}

std::unique_ptr<JpegPicture> JpegPicture::Load(const std::filesystem::path& path, const DecodeFor& decode_for) {
    PictureFileReader file(path);
    auto picture = std::make_unique<JpegPicture>(Key{});
    picture->path_ = path;
    picture->identity_ = file.identity();
    std::optional<JpegDecode> decode;
    if (decode_for && file.identity().size > 0) {
        decode = decode_for(file.identity());
    }
    std::vector<unsigned char> bytes;
    if (decode && !decode->head.empty()) {
        file.ReadInto(bytes, decode->head.size());
        file.CheckUnchanged();
        // Same size and times say little on their own: a file rewritten within one tick of
        // the clock, its times put back, has them too.
        if (bytes == decode->head) {
            picture->ReadHeader(bytes);
            picture->empty_ = false;
            picture->decode_.head = std::move(bytes);
            picture->tookDecode_ = true;
            picture->AdoptDecode(std::move(*decode));
            return picture;
        }
    }
    decode.reset();
    file.ReadInto(bytes, kMaxPictureFileBytes);
    file.CheckUnchanged();
    const std::size_t header = picture->ReadHeader(bytes);
    picture->empty_ = bytes.empty();
    const std::size_t head = std::min(bytes.size(), std::max(header, kHeadBytes));
    picture->decode_.head.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
    picture->bytes_ = std::move(bytes);
    return picture;
}

std::unique_ptr<JpegPicture> JpegPicture::FromBytes(std::vector<unsigned char> bytes) {
    auto picture = std::make_unique<JpegPicture>(Key{});
    picture->ReadHeader(bytes);
    picture->empty_ = bytes.empty();
    picture->bytes_ = std::move(bytes);
    return picture;
}

std::size_t JpegPicture::ReadHeader(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        return 0;
    }
    const JpegHeader header = ReadJpegHeader(bytes);
    orientation_ = ReadExifOrientation(bytes.data(), header.length);
    size_ = OrientedSize(header.size, orientation_);
    return header.length;
}

bool JpegPicture::ReadAgain() {
    try {
        PictureFileReader file(path_);
        if (file.identity() != identity_) {
            return false;
        }
        file.ReadInto(bytes_, kMaxPictureFileBytes);
        file.CheckUnchanged();
    } catch (const PictureError&) {
        bytes_.clear();
        return false;
    }
    // Same size and times, other bytes: not the version loaded either.
    const std::vector<unsigned char>& head = decode_.head;
    if (bytes_.size() < head.size() || !std::equal(head.begin(), head.end(), bytes_.begin())) {
        bytes_.clear();
        return false;
    }
    return true;
}

QImage JpegPicture::Scaled(QSize target) {
    if (empty_) {
        throw PictureError("Cannot draw the picture: the file is empty");
    }
    if (decode_.failure) {
        throw PictureError(*decode_.failure);
    }
    if (target.isEmpty()) {
        return QImage();
    }
    if (decode_.resampled.size() == target) {
        return decode_.resampled;
    }
    if (NeedsDecode(target) && bytes_.empty() && !ReadAgain()) {
        if (Kept().isNull()) {
            throw PictureError("Cannot draw the picture: the file has changed or cannot be read");
        }
        // The file changed or went since: the pixels at hand are all there will be.
        decode_.is_largest = true;
    }
    if (NeedsDecode(target)) {
        // Dropped before anything new is made, so that two sizes are never held at once.
        decode_.image = QImage();
        decode_.resampled = QImage();
        Decode(target);
    }
    const QImage from = Kept();
    if (from.size() == target) {
        decode_.resampled = from;
        return decode_.resampled;
    }
    QImage scaled = from.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        throw PictureError("Cannot draw the picture: not enough memory");
    }
    decode_.resampled = scaled;
    // Once resampled, only the resample is kept: another size decodes again (from the same
    // version of the file), so that a shown picture and the next one cost the fits' pixels
    // and not the larger decodes'. The largest decode there is stays: nothing could replace it.
    if (!decode_.is_largest) {
        decode_.image = QImage();
    }
    return scaled;
}

void JpegPicture::Decode(QSize target) {
    // Let go of the bytes however the decode ends; a larger one reads them again.
    struct DropBytes {
        JpegPicture& picture;
        ~DropBytes() {
            if (!picture.path_.empty()) {
                std::vector<unsigned char>().swap(picture.bytes_);
            }
        }
    } drop_bytes{*this};
    try {
        // The scale is chosen for the stored picture, then the decode is turned upright
        // once and kept that way.
        decode_.image = ToUpright(DecodeJpeg(bytes_, OrientedSize(target, orientation_)), orientation_);
        if (decode_.image.isNull()) {
            throw PictureError("Cannot draw the picture: not enough memory");
        }
    } catch (const PictureError& error) {
        // The bytes do not change, so neither would the next attempt.
        decode_.failure = error.what();
        decode_.image = QImage();
        throw;
    }
    // A decode that falls short is already the largest the decoder will make.
    decode_.is_largest = !Covers(decode_.image, target);
}

bool JpegPicture::NeedsDecode(QSize target) const {
    return !empty_ && !decode_.failure && !target.isEmpty() && decode_.resampled.size() != target &&
           !Covers(decode_.image, target) && !decode_.is_largest;
}

QImage JpegPicture::Kept() const {
    return decode_.image.isNull() ? decode_.resampled : decode_.image;
}

QImage JpegPicture::ScaledFromKept(QSize target) const {
    const QImage kept = Kept();
    if (kept.isNull() || target.isEmpty()) {
        return QImage();
    }
    return kept.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

JpegDecode JpegPicture::TakeDecode() {
    JpegDecode decode = std::exchange(decode_, JpegDecode{});
    // The head still tells this picture's version of the file.
    decode_.head = decode.head;
    return decode;
}

void JpegPicture::AdoptDecode(JpegDecode decode) {
    // The head stays this picture's own: the caller has checked that it is the same.
    std::vector<unsigned char> head = std::move(decode_.head);
    decode_ = std::move(decode);
    decode_.head = std::move(head);
}
