/*
 * Puts the two kinds of shown picture behind ShownPicture. A JPEG forwards every call, decode
 * hooks included, to its JpegPicture. An image in memory keeps the base class's defaults, which
 * never decode. The two factories are the only way other files can make either.
 */
#include "run/shown_picture.h"

#include <utility>

#include "picture/jpeg_picture.h"
#include "picture/picture_worker.h"

namespace {

class ShownJpeg final : public ShownPicture {
public:
    explicit ShownJpeg(std::unique_ptr<JpegPicture> picture) : picture_(std::move(picture)) {}
    QSize size() const override { return picture_->size(); }
    QImage Scaled(QSize target) override { return picture_->Scaled(target); }
    bool NeedsDecode(QSize target) const override { return picture_->NeedsDecode(target); }
    QImage ScaledFromKept(QSize target) const override { return picture_->ScaledFromKept(target); }
    bool AdoptDecode(PictureWorker& worker, const std::filesystem::path& path) override {
        // The worker decides whether its refit fits this picture, and the result tells whether it
        // was taken.
        return worker.TakeRefit(path, *picture_);
    }

private:
    std::unique_ptr<JpegPicture> picture_;
};

class ShownImage final : public ShownPicture {
public:
    explicit ShownImage(QImage image) : image_(std::move(image)) {}
    // A card made in device pixels is fitted by its logical size.
    QSize size() const override { return image_.deviceIndependentSize().toSize(); }
    QImage Scaled(QSize target) override {
        // At its own pixel size the image comes back as it is, unresampled.
        if (target == image_.size()) return image_;
        return image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

private:
    QImage image_;
};

}  // namespace

std::unique_ptr<ShownPicture> MakeShownJpeg(std::unique_ptr<JpegPicture> picture) {
    return std::make_unique<ShownJpeg>(std::move(picture));
}

std::unique_ptr<ShownPicture> MakeShownImage(QImage image) {
    return std::make_unique<ShownImage>(std::move(image));
}
