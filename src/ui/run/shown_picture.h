#pragma once

#include <filesystem>
#include <memory>

#include <QImage>
#include <QSize>

class JpegPicture;
class PictureWorker;

/// What the picture area shows: a picture of known size that can be drawn at any pixel size.
class ShownPicture {
public:
    virtual ~ShownPicture() = default;
    /// The picture's own size in logical pixels (0 x 0 when it has none, e.g. an empty file).
    [[nodiscard]] virtual QSize size() const = 0;
    /// The picture resampled smoothly to exactly `target` pixels; throws when it cannot be drawn.
    [[nodiscard]] virtual QImage Scaled(QSize target) = 0;
    /// True when Scaled(target) would first have to decode, which may take long.
    [[nodiscard]] virtual bool NeedsDecode(QSize /*target*/) const { return false; }
    /// The pixels at hand resampled to `target`, never decoding; null when there are none.
    [[nodiscard]] virtual QImage ScaledFromKept(QSize /*target*/) const { return QImage(); }
    /// Adopts the refit `worker` made of `path` when it is of this picture's file version;
    /// returns whether it did.
    virtual bool AdoptDecode(PictureWorker& /*worker*/, const std::filesystem::path& /*path*/) { return false; }
};

/// A JPEG picture, decoded when first drawn.
[[nodiscard]] std::unique_ptr<ShownPicture> MakeShownJpeg(std::unique_ptr<JpegPicture> picture);

/// An image already in memory, such as a card.
[[nodiscard]] std::unique_ptr<ShownPicture> MakeShownImage(QImage image);
