#pragma once

#include <cstddef>

#include <QImage>
#include <QSize>

/// Loops over the bytes of Format_RGB32 pixels as plain lanes, shared by the reveal stages
/// and the region decode.

/// Runs `lane(i)` for i in [0, count): in fixed runs of 16 first, which the compiler turns
/// into vector code at -O2 as well, then the rest one at a time.
template <typename Lane>
void ForLanes(std::size_t count, Lane lane) {
    constexpr std::size_t kRun = 16;
    std::size_t i = 0;
    for (; i + kRun <= count; i += kRun) {
        for (std::size_t j = 0; j < kRun; ++j) lane(i + j);
    }
    for (; i < count; ++i) lane(i);
}

/// `image` (Format_RGB32) enlarged to `size` by linear interpolation, pixel centres aligned
/// and the edge pixels repeated outwards: what Qt's smooth scaling does for an enlargement,
/// faster than it from about 1.5 times each way (at 2.2 times, 15 ms against Qt's 20 for a 4K
/// area's fit; at 5 times, less than half its time). Meant for sizes no smaller than `image`'s
/// (a reduction samples only two pixels each way). A null image when memory runs out.
[[nodiscard]] QImage Enlarged(const QImage& image, QSize size);
