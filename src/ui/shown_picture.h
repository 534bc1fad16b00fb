#pragma once

#include <memory>

#include <QImage>
#include <QSize>

class JpegPicture;

/// What the picture area shows: a picture of known size that can be drawn at any pixel size.
class ShownPicture {
public:
    virtual ~ShownPicture() = default;
    /// The picture's own size in pixels (0 x 0 when it has none, e.g. an empty file).
    [[nodiscard]] virtual QSize size() const = 0;
    /// The picture resampled smoothly to exactly `target` pixels; throws when it cannot be drawn.
    [[nodiscard]] virtual QImage Scaled(QSize target) = 0;
};

/// A JPEG picture, decoded when first drawn.
[[nodiscard]] std::unique_ptr<ShownPicture> MakeShownJpeg(std::unique_ptr<JpegPicture> picture);

/// An image already in memory, such as a card.
[[nodiscard]] std::unique_ptr<ShownPicture> MakeShownImage(QImage image);
