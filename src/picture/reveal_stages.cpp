#include "reveal_stages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QPainter>

namespace {

[[nodiscard]] QImage AsRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

/// One box pass along a line of `count` pixels, written `step` apart: each output is the mean
/// of the 2 * radius + 1 inputs around it, the edge pixels standing in for those past the ends.
void BoxLine(const QRgb* in, QRgb* out, int count, std::ptrdiff_t step, int radius) {
    const int width = 2 * radius + 1;
    // A mean as a multiply and a shift; exact enough that a flat line stays flat.
    const std::uint32_t inverse = ((std::uint32_t{1} << 20) + width / 2) / width;
    const auto at = [&](int i) { return in[std::clamp(i, 0, count - 1)]; };
    std::uint32_t r = 0, g = 0, b = 0;
    for (int i = -radius; i <= radius; ++i) {
        const QRgb p = at(i);
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
    }
    for (int i = 0; i < count; ++i) {
        out[std::ptrdiff_t{i} * step] =
            qRgb(int((r * inverse + (1u << 19)) >> 20), int((g * inverse + (1u << 19)) >> 20),
                 int((b * inverse + (1u << 19)) >> 20));
        const QRgb enter = at(i + radius + 1);
        const QRgb leave = at(i - radius);
        r += qRed(enter) - qRed(leave);
        g += qGreen(enter) - qGreen(leave);
        b += qBlue(enter) - qBlue(leave);
    }
}

/// Three box passes of `radius` along every row, then down every column.
void BoxBlur3(QImage& image, int radius) {
    const int w = image.width();
    const int h = image.height();
    std::vector<QRgb> line(static_cast<std::size_t>(std::max(w, h)));
    std::vector<QRgb> other(line.size());
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        BoxLine(row, line.data(), w, 1, radius);
        BoxLine(line.data(), other.data(), w, 1, radius);
        BoxLine(other.data(), row, w, 1, radius);
    }
    // Columns through a copy of each, so the passes run on contiguous memory.
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> column(static_cast<std::size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) column[std::size_t(y)] = bits[y * stride + x];
        BoxLine(column.data(), line.data(), h, 1, radius);
        BoxLine(line.data(), other.data(), h, 1, radius);
        BoxLine(other.data(), bits + x, h, stride, radius);
    }
}

/// The box radius used at a reduced size: small, so that the reduced picture is small.
constexpr int kReducedBoxRadius = 2;

}  // namespace

QImage Blocks(const QImage& image, int block) {
    QImage source = AsRgb32(image);
    if (block <= 1 || source.isNull()) {
        return source;
    }
    const int w = source.width();
    const int h = source.height();
    QImage result(w, h, QImage::Format_RGB32);
    const int columns = (w + block - 1) / block;
    std::vector<std::uint64_t> r(static_cast<std::size_t>(columns)), g(r.size()), b(r.size());
    for (int top = 0; top < h; top += block) {
        const int bottom = std::min(top + block, h);
        std::fill(r.begin(), r.end(), 0);
        std::fill(g.begin(), g.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (int c = 0; c < columns; ++c) {
                // Per block first in 32 bits (a block row of a block's width cannot overflow
                // them), then into the block's total.
                std::uint32_t rr = 0, gg = 0, bb = 0;
                const int end = std::min((c + 1) * block, w);
                for (int x = c * block; x < end; ++x) {
                    rr += qRed(row[x]);
                    gg += qGreen(row[x]);
                    bb += qBlue(row[x]);
                }
                r[std::size_t(c)] += rr;
                g[std::size_t(c)] += gg;
                b[std::size_t(c)] += bb;
            }
        }
        std::vector<QRgb> colours(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const std::uint64_t n = std::uint64_t(std::min((c + 1) * block, w) - c * block) * (bottom - top);
            const auto mean = [n](std::uint64_t sum) { return int((sum + n / 2) / n); };
            colours[std::size_t(c)] = qRgb(mean(r[std::size_t(c)]), mean(g[std::size_t(c)]), mean(b[std::size_t(c)]));
        }
        for (int y = top; y < bottom; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int c = 0; c < columns; ++c) {
                std::fill(row + c * block, row + std::min((c + 1) * block, w), colours[std::size_t(c)]);
            }
        }
    }
    return result;
}

QImage Blurred(const QImage& image, int radius) {
    QImage source = AsRgb32(image);
    if (radius <= 0 || source.isNull()) {
        return source;
    }
    // Three boxes of radius r blur as a Gaussian of deviation sqrt(r (r + 1)). Past a few
    // pixels the same deviation comes from small boxes on a picture shrunk by `shrink`:
    // shrinking (area means) and enlarging (linear) add about shrink² / 4 to the variance.
    const double deviation = std::sqrt(double(radius) * (radius + 1));
    const double reduced = std::sqrt(double(kReducedBoxRadius) * (kReducedBoxRadius + 1) + 0.25);
    const double shrink = deviation / reduced;
    if (shrink < 2) {
        QImage result = source.copy();
        BoxBlur3(result, radius);
        return result;
    }
    const QSize small(std::max(1, int(std::lround(source.width() / shrink))),
                      std::max(1, int(std::lround(source.height() / shrink))));
    QImage reduced_image = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (reduced_image.format() != QImage::Format_RGB32) {
        reduced_image = reduced_image.convertToFormat(QImage::Format_RGB32);
    }
    BoxBlur3(reduced_image, kReducedBoxRadius);
    return AsRgb32(reduced_image.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int BlurRadius(QSize size, int stage) {
    const int strongest = std::max(size.width(), size.height()) / 20;
    return std::max(1, strongest >> std::clamp(stage, 0, 30));
}

QImage Tiled(const QImage& image, int cols, int rows, const std::vector<bool>& covered) {
    QImage result = AsRgb32(image);
    if (cols <= 0 || rows <= 0 || result.isNull()) {
        return result;
    }
    const int w = result.width();
    const int h = result.height();
    const auto edge = [](int i, int side, int count) {
        return int((std::int64_t{i} * side * 2 + count) / (std::int64_t{count} * 2));
    };
    const int border = std::max(1, std::min(w / cols, h / rows) / 80);
    QPainter painter(&result);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const std::size_t i = std::size_t(row) * std::size_t(cols) + std::size_t(col);
            if (i >= covered.size() || !covered[i]) {
                continue;
            }
            const QRect tile(QPoint(edge(col, w, cols), edge(row, h, rows)),
                             QPoint(edge(col + 1, w, cols) - 1, edge(row + 1, h, rows) - 1));
            painter.fillRect(tile, QColor::fromRgb(kTileBorderColour));
            painter.fillRect(tile.adjusted(border, border, -border, -border), QColor::fromRgb(kTileColour));
        }
    }
    return result;
}
