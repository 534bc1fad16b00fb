// A plain stand-in, replaced by the real version.
#include <QPainter>
#include <algorithm>
#include "jpeg_decode.h"
#include "jpeg_region.h"
#include "reveal_stages.h"
// Shrinks the image by `block` with smooth scaling and enlarges it back with Qt's default fast
// scaling, so each small pixel becomes a square of about `block` pixels: 1000 x 600 at block 10
// goes to 100 x 60 and back.
QImage Blocks(const QImage& image, int block) {
    QImage small = image.scaled(std::max(1, image.width() / block), std::max(1, image.height() / block),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(image.size());
}
// Shrinks by `radius` the same way but enlarges smoothly, so neighbouring small pixels blend into
// a blur.
QImage Blurred(const QImage& image, int radius) {
    if (radius <= 0) return image;
    QImage small = image.scaled(std::max(1, image.width() / radius), std::max(1, image.height() / radius),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
int BlurRadius(QSize size, int stage) {
    // A twentieth of the longer side, halved per stage: 4000 x 3000 at stage 2 gives 200 >> 2 =
    // 50.
    return std::max(size.width(), size.height()) / 20 >> stage;
}
QImage Tiled(const QImage& image, int cols, int rows, const std::vector<bool>& covered) {
    QImage out = image.copy();
    QPainter p(&out);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (covered[r * cols + c]) {
                // Tile corners come from integer division: 1000 wide in 3 columns puts column 1 at
                // x 333 to 665.
                const QRect t(QPoint(c * image.width() / cols, r * image.height() / rows),
                              QPoint((c + 1) * image.width() / cols - 1, (r + 1) * image.height() / rows - 1));
                p.fillRect(t, QColor(40, 40, 60));
                p.setPen(QColor(90, 90, 110));
                // The outline is drawn one pixel in from the right and bottom so that it stays
                // inside the tile.
                p.drawRect(t.adjusted(0, 0, -1, -1));
            }
    return out;
}
QRect ZoomRegion(QSize picture, QPoint point, int factor) {
    const int w = picture.width() / factor, h = picture.height() / factor;
    // The region is `factor` times smaller and centred on the point, then pushed back inside: 1200
    // x 800 at factor 4 gives 300 x 200, and a point at (1100, 100) puts its corner at (900, 0).
    const int x = std::clamp(point.x() - w / 2, 0, picture.width() - w),
              y = std::clamp(point.y() - h / 2, 0, picture.height() - h);
    return QRect(x, y, w, h);
}
QImage DecodeRegion(std::span<const unsigned char> bytes, QRect region, QSize target) {
    // Decodes the whole picture with a bound of 1 << 20 on each side, then crops the region and
    // scales it to `target`.
    QImage full = DecodeJpeg(bytes, QSize(1 << 20, 1 << 20));
    return full.copy(region).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
