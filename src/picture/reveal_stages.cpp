#include "picture/reveal_stages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QPainter>

#include "picture/pixel_lanes.h"

namespace {

[[nodiscard]] QImage AsRgb32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The blur works on the four bytes of each pixel as four lanes alike (the filler byte of
// Format_RGB32 is 0xff everywhere, and a mean of 0xff stays 0xff), so the loops are plain
// byte arithmetic that the compiler turns into vector code.

/// The mean of `width` values whose sum is `sum`, as a multiply and a shift by kShift: exact
/// enough that a flat picture stays flat.
constexpr int kShift = 20;

[[nodiscard]] std::uint32_t Inverse(int width) {
    return ((std::uint32_t{1} << kShift) + std::uint32_t(width) / 2) / std::uint32_t(width);
}

[[nodiscard]] unsigned char Mean(std::uint32_t sum, std::uint32_t inverse) {
    return static_cast<unsigned char>((sum * inverse + (std::uint32_t{1} << (kShift - 1))) >> kShift);
}

/// One box pass along a row of `w` pixels: each output is the mean of the 2 * radius + 1
/// pixels around it, the edge pixels standing in for those past the ends. `padded` is room
/// for the row with those stand-ins, kept between calls.
void BoxRow(const unsigned char* in, unsigned char* out, int w, int radius, std::vector<unsigned char>& padded) {
    const int n = w + 2 * radius + 1;
    padded.resize(std::size_t(n) * 4);
    unsigned char* p = padded.data();
    for (int j = 0; j < radius; ++j) std::copy(in, in + 4, p + std::size_t(j) * 4);
    std::copy(in, in + std::size_t(w) * 4, p + std::size_t(radius) * 4);
    for (int j = radius + w; j < n; ++j)
        std::copy(in + std::size_t(w - 1) * 4, in + std::size_t(w) * 4, p + std::size_t(j) * 4);

    const std::uint32_t inverse = Inverse(2 * radius + 1);
    std::uint32_t sum[4] = {};
    for (int j = 0; j <= 2 * radius; ++j) {
        for (int k = 0; k < 4; ++k) sum[k] += p[j * 4 + k];
    }
    const unsigned char* leave = p;
    const unsigned char* enter = p + std::size_t(2 * radius + 1) * 4;
    for (int x = 0; x < w; ++x, out += 4, leave += 4, enter += 4) {
        for (int k = 0; k < 4; ++k) {
            out[k] = Mean(sum[k], inverse);
            sum[k] += std::uint32_t(enter[k]) - leave[k];
        }
    }
}

/// One box pass down the columns of an image of `w` x `h` pixels from `in` to `out` (rows
/// `stride` bytes apart in both): a running sum per byte of a row, moved down a row at a time.
void BoxColumns(const unsigned char* in, unsigned char* out, int w, int h, std::ptrdiff_t stride, int radius,
                std::vector<std::uint32_t>& sums) {
    const std::size_t bytes = std::size_t(w) * 4;
    const auto row = [&](int y) { return in + std::clamp(y, 0, h - 1) * stride; };
    sums.assign(bytes, 0);
    std::uint32_t* sum = sums.data();
    for (int y = -radius; y <= radius; ++y) {
        const unsigned char* r = row(y);
        ForLanes(bytes, [=](std::size_t i) { sum[i] += r[i]; });
    }
    const std::uint32_t inverse = Inverse(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        unsigned char* o = out + y * stride;
        const unsigned char* enter = row(y + radius + 1);
        const unsigned char* leave = row(y - radius);
        ForLanes(bytes, [=](std::size_t i) {
            o[i] = Mean(sum[i], inverse);
            sum[i] += std::uint32_t(enter[i]) - leave[i];
        });
    }
}

/// Three box passes of `radius` along every row, then down every column.
void BoxBlur3(QImage& image, int radius) {
    const int w = image.width();
    const int h = image.height();
    const std::ptrdiff_t stride = image.bytesPerLine();
    std::vector<unsigned char> padded;
    std::vector<unsigned char> a(std::size_t(w) * 4), b(a.size());
    for (int y = 0; y < h; ++y) {
        unsigned char* row = image.scanLine(y);
        BoxRow(row, a.data(), w, radius, padded);
        BoxRow(a.data(), b.data(), w, radius, padded);
        BoxRow(b.data(), row, w, radius, padded);
    }
    QImage other(w, h, QImage::Format_RGB32);
    if (other.isNull() || other.bytesPerLine() != stride) {
        return;  // no memory for the second pass: the rows' blur alone
    }
    std::vector<std::uint32_t> sums;
    BoxColumns(image.constBits(), other.bits(), w, h, stride, radius, sums);
    BoxColumns(other.constBits(), image.bits(), w, h, stride, radius, sums);
    BoxColumns(image.constBits(), other.bits(), w, h, stride, radius, sums);
    image = other;
}

/// The box radius used at a reduced size: small, so that the reduced picture is small. Three
/// boxes of 3 pixels are already close to a Gaussian (within a level of one on the tests'
/// photo); radius 2 is a little closer and costs half as much again at 4K.
constexpr int kReducedBoxRadius = 1;

}  // namespace

QImage Blocks(const QImage& image, int block) {
    QImage source = AsRgb32(image);
    if (block <= 1 || source.isNull()) {
        return source;
    }
    const int w = source.width();
    const int h = source.height();
    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull()) {
        return result;
    }
    const int columns = (w + block - 1) / block;
    const std::size_t bytes = std::size_t(w) * 4;
    // Down the band of rows first, a sum per byte of a row (plain lanes the compiler
    // vectorises), then across each block's columns.
    std::vector<std::uint32_t> lanes(bytes);
    std::vector<QRgb> colours(static_cast<std::size_t>(columns));
    for (int top = 0; top < h; top += block) {
        const int bottom = std::min(top + block, h);
        std::fill(lanes.begin(), lanes.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const unsigned char* row = source.constScanLine(y);
            std::uint32_t* sum = lanes.data();
            ForLanes(bytes, [=](std::size_t i) { sum[i] += row[i]; });
        }
        for (int c = 0; c < columns; ++c) {
            const int left = c * block;
            const int right = std::min(left + block, w);
            std::uint64_t sum[4] = {};
            for (int x = left; x < right; ++x) {
                for (int k = 0; k < 4; ++k) sum[k] += lanes[std::size_t(x) * 4 + std::size_t(k)];
            }
            // A multiply rather than four divisions a block: at blocks of 4 on a 4K picture
            // the divisions took as long as the rest.
            const double scale = 1.0 / (double(right - left) * double(bottom - top));
            unsigned char mean[4];
            for (int k = 0; k < 4; ++k) mean[k] = static_cast<unsigned char>(double(sum[k]) * scale + 0.5);
            QRgb colour;
            std::memcpy(&colour, mean, sizeof colour);
            colours[std::size_t(c)] = colour | 0xff000000u;
        }
        QRgb* first = reinterpret_cast<QRgb*>(result.scanLine(top));
        for (int c = 0; c < columns; ++c) {
            std::fill(first + c * block, first + std::min((c + 1) * block, w), colours[std::size_t(c)]);
        }
        for (int y = top + 1; y < bottom; ++y) {
            std::memcpy(result.scanLine(y), first, bytes);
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
    return Enlarged(reduced_image, source.size());
}

int BlurRadius(QSize size, int stage) {
    const int strongest = std::max(size.width(), size.height()) / 20;
    return std::max(1, strongest >> std::clamp(stage, 0, 30));
}

QRect TileRect(QSize size, int cols, int rows, int col, int row) {
    if (cols <= 0 || rows <= 0) return {};
    const auto edge = [](int i, int side, int count) {
        return int((std::int64_t{i} * side * 2 + count) / (std::int64_t{count} * 2));
    };
    return {QPoint(edge(col, size.width(), cols), edge(row, size.height(), rows)),
            QPoint(edge(col + 1, size.width(), cols) - 1, edge(row + 1, size.height(), rows) - 1)};
}

QImage Tiled(const QImage& image, int cols, int rows, const std::vector<bool>& covered) {
    QImage result = AsRgb32(image);
    if (cols <= 0 || rows <= 0 || result.isNull()) {
        return result;
    }
    const int w = result.width();
    const int h = result.height();
    const int border = std::max(1, std::min(w / cols, h / rows) / 80);
    QPainter painter(&result);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const std::size_t i = std::size_t(row) * std::size_t(cols) + std::size_t(col);
            if (i >= covered.size() || !covered[i]) {
                continue;
            }
            const QRect tile = TileRect(result.size(), cols, rows, col, row);
            painter.fillRect(tile, QColor::fromRgb(kTileBorderColour));
            painter.fillRect(tile.adjusted(border, border, -border, -border), QColor::fromRgb(kTileColour));
        }
    }
    return result;
}
