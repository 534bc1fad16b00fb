/*
 * Checks the pixel helpers against plain expectations. Enlarged must give an RGB32 image of
 * exactly the asked size, stay within a mean error of 1 of Qt's smooth scaling, and keep a single
 * colour unchanged. ForLanes must call its function once for each index from 0 to count - 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QImage>

#include "jpeg_maker.h"
#include "picture/pixel_lanes.h"

namespace {

TEST(EnlargedTest, LikeQtsSmoothEnlargement) {
    const QImage photo = jpeg_maker::TestImage(97, 61);
    // Small and large factors, a side kept as it is, and sizes that are no multiple.
    for (const QSize size : {QSize(150, 100), QSize(97, 200), QSize(359, 226), QSize(970, 610)}) {
        const QImage enlarged = Enlarged(photo, size);
        ASSERT_EQ(enlarged.size(), size);
        ASSERT_EQ(enlarged.format(), QImage::Format_RGB32);
        EXPECT_LT(
            jpeg_maker::MeanError(enlarged, photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 1.0)
            << size.width() << "x" << size.height();
    }
}

TEST(EnlargedTest, FlatStaysFlatAndOnePixelFillsAll) {
    QImage flat(7, 5, QImage::Format_RGB32);
    flat.fill(qRgb(3, 128, 251));
    QImage expected(40, 33, QImage::Format_RGB32);
    expected.fill(qRgb(3, 128, 251));
    EXPECT_EQ(Enlarged(flat, expected.size()), expected);
    // A 1x1 crop is enlarged to 40x33, so every output pixel must be that one colour.
    EXPECT_EQ(Enlarged(flat.copy(2, 2, 1, 1), expected.size()), expected);
}

TEST(LanesTest, EveryLaneOnceWhateverTheCount) {
    // Zero, one, counts just below, at and above 16, and a large count.
    for (const std::size_t count : {0u, 1u, 15u, 16u, 17u, 100u}) {
        std::vector<int> seen(count);
        ForLanes(count, [&](std::size_t i) { ++seen[i]; });
        EXPECT_EQ(seen, std::vector<int>(count, 1)) << count;
    }
}

}  // namespace
