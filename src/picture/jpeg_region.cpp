#include "picture/jpeg_region.h"

#include <algorithm>
#include <cstdint>

#include "picture/exif_orientation.h"
#include "picture/jpeg_context.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_decode_steps.h"
#include "picture/picture_error.h"
#include "picture/pixel_lanes.h"
#include "picture/upright.h"

namespace {

/// Where the upright pixel `p` of a picture stored as `stored` lies in the stored pixels:
/// the inverse of ToUpright's turn.
[[nodiscard]] QPoint StoredPoint(QPoint p, QSize stored, int orientation) {
    const int w = stored.width() - 1;
    const int h = stored.height() - 1;
    switch (orientation) {
    case 2:
        return {w - p.x(), p.y()};
    case 3:
        return {w - p.x(), h - p.y()};
    case 4:
        return {p.x(), h - p.y()};
    case 5:
        return {p.y(), p.x()};
    case 6:
        return {p.y(), h - p.x()};
    case 7:
        return {w - p.y(), h - p.x()};
    case 8:
        return {w - p.y(), p.x()};
    default:
        return p;
    }
}

/// The rectangle of stored pixels that holds the upright rectangle `upright`.
[[nodiscard]] QRect StoredRect(QRect upright, QSize stored, int orientation) {
    const QPoint a = StoredPoint(upright.topLeft(), stored, orientation);
    const QPoint b = StoredPoint(upright.bottomRight(), stored, orientation);
    // Not QRect::normalized(), which takes the corners as an edge apart and drops a pixel.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

/// The span [begin, end) of one side of the region at the scale numerator/8, rounded to the
/// nearest output pixel, at least one pixel and within the scaled side `limit`.
struct Span {
    int begin;
    int end;
};

[[nodiscard]] Span ScaledSpan(int begin, int end, int numerator, int limit) {
    Span s{(begin * numerator + kScaleDenominator / 2) / kScaleDenominator,
           (end * numerator + kScaleDenominator / 2) / kScaleDenominator};
    s.end = std::min(std::max(s.end, s.begin + 1), limit);
    s.begin = std::min(s.begin, s.end - 1);
    return s;
}

/// libjpeg's own output side at numerator/8: the side scaled and rounded up.
[[nodiscard]] int ScaledSide(int side, int numerator) {
    return static_cast<int>((std::int64_t{side} * numerator + kScaleDenominator - 1) / kScaleDenominator);
}

struct Window {
    int numerator;
    Span x;
    Span y;
};

/// The smallest scale that gives `region` (stored pixels) `target` pixels, within the limit
/// on the pixels decoded.
[[nodiscard]] Window ChooseWindow(QRect region, QSize stored, QSize target) {
    Window chosen{};
    for (int n = 1; n <= kMaxScaleNumerator; ++n) {
        const Window w{n, ScaledSpan(region.left(), region.right() + 1, n, ScaledSide(stored.width(), n)),
                       ScaledSpan(region.top(), region.bottom() + 1, n, ScaledSide(stored.height(), n))};
        const int width = w.x.end - w.x.begin;
        const int height = w.y.end - w.y.begin;
        if (n > 1 && std::uint64_t(width) * std::uint64_t(height) > kMaxDecodePixels) {
            break;
        }
        chosen = w;
        if (width >= target.width() && height >= target.height()) {
            break;
        }
    }
    return chosen;
}

void Open(JpegContext& ctx) {
    OpenForDecode(ctx);
}

/// Starts the body at the chosen scale and crops it to the columns wanted, and one more on
/// each side where there is one: at the crop's edges the chroma upsampling has no neighbour
/// and repeats the edge, which must not reach the region.
void StartRegion(JpegContext& ctx) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    SetDecodeScale(cinfo, ctx.scale_numerator);
    StartBody(ctx);
    const JDIMENSION begin = ctx.crop_x > 0 ? ctx.crop_x - 1 : 0;
    const JDIMENSION end = std::min(ctx.crop_x + ctx.crop_width + 1, cinfo.output_width);
    ctx.crop_x = begin;
    ctx.crop_width = end - begin;
    if (ctx.crop_width < cinfo.output_width) {
        jpeg_crop_scanline(&cinfo, &ctx.crop_x, &ctx.crop_width);
    }
    if (ctx.end_row > cinfo.output_height || cinfo.output_width != ctx.crop_width) {
        FailJpegStep(ctx, "the decoder changed the picture's layout");
    }
}

/// Skips to the region's first row and reads its rows into ctx.pixels; the rest of the
/// picture is never read.
void ReadRegion(JpegContext& ctx) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    if (ctx.first_row > 0 && jpeg_skip_scanlines(&cinfo, ctx.first_row) != ctx.first_row) {
        FailJpegStep(ctx, "the decoder stopped early");
    }
    while (cinfo.output_scanline < ctx.end_row) {
        JSAMPROW row = ctx.pixels + std::size_t{cinfo.output_scanline - ctx.first_row} * ctx.stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            FailJpegStep(ctx, "the decoder stopped early");
        }
    }
}

}  // namespace

QImage DecodeRegion(std::span<const unsigned char> bytes, QRect region, QSize target) {
    if (target.isEmpty()) {
        return {};
    }
    JpegHandle jpeg(bytes.data(), bytes.size());
    if (!RunJpegStep(*jpeg, Open)) {
        FailDecode(*jpeg);
    }
    const int orientation = ReadExifOrientation(bytes.data(), bytes.size());
    const QSize stored(static_cast<int>(jpeg->cinfo.image_width), static_cast<int>(jpeg->cinfo.image_height));
    const QRect upright = region.normalized() & QRect(QPoint(0, 0), OrientedSize(stored, orientation));
    if (upright.isEmpty()) {
        throw PictureError("Cannot draw the picture: the part asked for lies outside it");
    }
    const QRect wanted = StoredRect(upright, stored, orientation);
    const QSize stored_target = OrientedSize(target, orientation);
    const Window window = ChooseWindow(wanted, stored, stored_target);

    jpeg->scale_numerator = window.numerator;
    jpeg->crop_x = static_cast<JDIMENSION>(window.x.begin);
    jpeg->crop_width = static_cast<JDIMENSION>(window.x.end - window.x.begin);
    jpeg->first_row = static_cast<JDIMENSION>(window.y.begin);
    jpeg->end_row = static_cast<JDIMENSION>(window.y.end);
    if (!RunJpegStep(*jpeg, StartRegion)) {
        FailDecode(*jpeg);
    }
    QImage decoded(static_cast<int>(jpeg->crop_width), window.y.end - window.y.begin, QImage::Format_RGB32);
    if (decoded.isNull()) {
        throw PictureError("Cannot draw the picture: not enough memory");
    }
    jpeg->pixels = decoded.bits();
    jpeg->stride = static_cast<std::size_t>(decoded.bytesPerLine());
    if (!RunJpegStep(*jpeg, ReadRegion)) {
        FailDecode(*jpeg);
    }
    FinishColours(decoded, jpeg->cinfo);

    // The crop starts at an MCU boundary at or before the region: a view of just the region's
    // columns, resampled in stored orientation (fewer pixels to turn when it shrinks), then turned.
    const int skip = window.x.begin - static_cast<int>(jpeg->crop_x);
    const QImage part(decoded.constBits() + std::size_t(skip) * 4, window.x.end - window.x.begin, decoded.height(),
                      decoded.bytesPerLine(), QImage::Format_RGB32);
    QImage resampled;
    if (part.size() == stored_target) {
        resampled = part.copy();
    } else if (2 * stored_target.width() >= 3 * part.width() && 2 * stored_target.height() >= 3 * part.height()) {
        // Enlarged well past 16/8, as a zoom on a 4K area is: a quarter faster than Qt's. Below
        // half as large again Qt's is faster, each of our rows being widened for one output row.
        resampled = Enlarged(part, stored_target);
    } else {
        resampled = part.scaled(stored_target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage shown = resampled.isNull() ? resampled : ToUpright(resampled, orientation);
    if (shown.isNull()) {
        throw PictureError("Cannot draw the picture: not enough memory");
    }
    return shown;
}

QRect ZoomRegion(QSize size, QPoint point, int factor) {
    factor = std::max(factor, 1);
    const int width = std::max(1, (size.width() + factor / 2) / factor);
    const int height = std::max(1, (size.height() + factor / 2) / factor);
    const int x = std::clamp(point.x() - width / 2, 0, std::max(0, size.width() - width));
    const int y = std::clamp(point.y() - height / 2, 0, std::max(0, size.height() - height));
    return {x, y, width, height};
}
