#include "picture/pixel_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

/// Where output pixel i of `to` samples a side of `from` pixels, centres aligned: the pixel
/// before and the weight (of 256) of the one after.
struct Tap {
    int index;
    std::uint32_t weight;
};

[[nodiscard]] std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        const int index = std::min(int(at), from - 1);
        taps[std::size_t(i)] = {index, std::uint32_t(std::lround((at - index) * 256))};
    }
    return taps;
}

/// Two pixels blended, `b` of 256 of the second, two bytes at a time in one 32-bit word:
/// each 8-bit value times a weight of at most 256 fits the 16 bits it is given.
[[nodiscard]] inline QRgb Mix(QRgb first, QRgb second, std::uint32_t b) {
    const std::uint32_t a = 256 - b;
    const std::uint32_t even = ((first & 0x00ff00ffu) * a + (second & 0x00ff00ffu) * b + 0x00800080u) >> 8;
    const std::uint32_t odd = ((first >> 8) & 0x00ff00ffu) * a + ((second >> 8) & 0x00ff00ffu) * b + 0x00800080u;
    return (even & 0x00ff00ffu) | (odd & 0xff00ff00u);
}

/// A blend of two bytes, `b` of 256 of the second: 16-bit arithmetic throughout.
[[nodiscard]] inline unsigned char Blend(unsigned char x, unsigned char y, std::uint16_t a, std::uint16_t b) {
    return static_cast<unsigned char>(static_cast<std::uint16_t>(x * a + y * b + 128) >> 8);
}

}  // namespace

// Each row of the small picture is widened once, then every output row is a blend of two
// widened rows, byte lane by byte lane.
QImage Enlarged(const QImage& small, QSize size) {
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull()) {
        return result;
    }
    const int w = size.width();
    const std::size_t lanes = std::size_t(w) * 4;
    const std::vector<Tap> across = Taps(small.width(), w);
    const std::vector<Tap> down = Taps(small.height(), size.height());
    std::vector<unsigned char> upper(lanes), lower(lanes);
    int upper_row = -1;
    int lower_row = -1;
    const auto widen = [&](int y, std::vector<unsigned char>& out) {
        const QRgb* row = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        const int last = small.width() - 1;
        for (int x = 0; x < w; ++x) {
            const Tap t = across[std::size_t(x)];
            const QRgb p = Mix(row[t.index], row[std::min(t.index + 1, last)], t.weight);
            std::memcpy(out.data() + std::size_t(x) * 4, &p, sizeof p);
        }
    };
    for (int y = 0; y < size.height(); ++y) {
        const Tap t = down[std::size_t(y)];
        const int next = std::min(t.index + 1, small.height() - 1);
        if (upper_row != t.index) {
            if (lower_row == t.index) {
                std::swap(upper, lower);
                std::swap(upper_row, lower_row);
            } else {
                widen(t.index, upper);
                upper_row = t.index;
            }
        }
        if (lower_row != next) {
            widen(next, lower);
            lower_row = next;
        }
        unsigned char* out = result.scanLine(y);
        const unsigned char* first = upper.data();
        const unsigned char* second = lower.data();
        const auto b = static_cast<std::uint16_t>(t.weight);
        const auto a = static_cast<std::uint16_t>(256 - b);
        ForLanes(lanes, [=](std::size_t i) { out[i] = Blend(first[i], second[i], a, b); });
    }
    return result;
}
