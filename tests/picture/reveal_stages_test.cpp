/*
 * Checks the picture-reveal stages against reference results computed here. Blocks must paint each
 * block with the rounded mean of its pixels. Blurred must match a double-precision Gaussian of
 * deviation sqrt(r (r + 1)) with edges repeated, and BlurRadius must start at a twentieth of the
 * longer side and halve. TileRect and Tiled must split the picture into a grid whose covered tiles
 * are painted and whose other tiles are left alone. Most tests share one 203 x 131 picture with
 * odd sides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>

#include "jpeg_maker.h"
#include "picture/reveal_stages.h"

namespace {

// Built once on first use and shared by every test, so each call returns the same image.
[[nodiscard]] const QImage& Photo() {
    static const QImage image = jpeg_maker::TestImage(203, 131);
    return image;
}

// Maps index 0 to red, 1 to green and any other value to blue, so loops over c from 0 to 2 cover
// the colour channels and ignore alpha.
[[nodiscard]] int Channel(QRgb p, int c) {
    return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p);
}

TEST(BlocksTest, EachBlockIsTheMeanOfItsPixels) {
    // 203 x 131 leaves a partial column and row of blocks at every size but 1.
    for (const int block : {2, 7, 16, 64, 300}) {
        const QImage blocks = Blocks(Photo(), block);
        ASSERT_EQ(blocks.size(), Photo().size());
        ASSERT_EQ(blocks.format(), QImage::Format_RGB32);
        for (int top = 0; top < Photo().height(); top += block) {
            for (int left = 0; left < Photo().width(); left += block) {
                // The intersection trims blocks at the right and bottom. At block 64 the last
                // column starts at x 192 and keeps only 11 pixels, and block 300 becomes the whole
                // 203 x 131 picture.
                const QRect rect = QRect(left, top, block, block) & Photo().rect();
                long sums[3] = {};
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    for (int x = rect.left(); x <= rect.right(); ++x) {
                        for (int c = 0; c < 3; ++c) sums[c] += Channel(Photo().pixel(x, y), c);
                    }
                }
                const QRgb colour = blocks.pixel(left, top);
                const long n = long(rect.width()) * rect.height();
                for (int c = 0; c < 3; ++c) {
                    // Compares colour times count with the sum, so no division is needed; the mean
                    // may be rounded either way by up to half a unit, plus one for slack. For n =
                    // 4 and a sum of 10, colours 2 and 3 both differ by 2, within the limit of 3.
                    ASSERT_LE(std::abs(Channel(colour, c) * n - sums[c]), n / 2 + 1)
                        << "block " << block << " at " << left << "," << top << " channel " << c;
                }
                // Every pixel of the block must carry the colour read at its top-left corner, not
                // just that corner.
                for (int y = rect.top(); y <= rect.bottom(); ++y) {
                    for (int x = rect.left(); x <= rect.right(); ++x) {
                        ASSERT_EQ(blocks.pixel(x, y), colour) << "block " << block << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(BlocksTest, BlockOfOneIsTheImage) {
    EXPECT_EQ(Blocks(Photo(), 1), Photo());
    // A block size of 0 is also expected to give back the picture unchanged.
    EXPECT_EQ(Blocks(Photo(), 0), Photo());
}

// An opaque RGB32 image of one colour, the format the stages return, so pixel comparisons are
// exact.
[[nodiscard]] QImage Flat(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// Black on the left of column `edge`, white from it on.
[[nodiscard]] QImage Step(int width, int height, int edge) {
    QImage image = Flat(QSize(width, height), qRgb(0, 0, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = edge; x < width; ++x) image.setPixel(x, y, qRgb(255, 255, 255));
    }
    return image;
}

// Both the direct passes (small radii) and the shrunk ones (large radii).
const int kRadii[] = {1, 3, 5, 12, 40};

TEST(BlurredTest, RadiusZeroIsTheImage) {
    // Radius 0 must return the picture as it is.
    EXPECT_EQ(Blurred(Photo(), 0), Photo());
}

TEST(BlurredTest, FlatImageStaysFlat) {
    const QRgb colour = qRgb(17, 200, 99);
    for (const int radius : kRadii) {
        // A blur that averages only pixels of one colour and repeats edges outwards must leave
        // every pixel exactly that colour, even at the borders.
        const QImage blurred = Blurred(Flat(QSize(157, 91), colour), radius);
        ASSERT_EQ(blurred.size(), QSize(157, 91));
        for (int y = 0; y < blurred.height(); ++y) {
            for (int x = 0; x < blurred.width(); ++x) {
                ASSERT_EQ(blurred.pixel(x, y), colour) << "radius " << radius << " at " << x << "," << y;
            }
        }
    }
}

TEST(BlurredTest, StepEdgeSpreadsOverAboutTheRadius) {
    constexpr int kWidth = 800;
    constexpr int kEdge = 400;
    for (const int radius : kRadii) {
        // With a height of 9 and row 4 read, the measured row lies in the middle of the strip.
        const QImage blurred = Blurred(Step(kWidth, 9, kEdge), radius);
        ASSERT_EQ(blurred.format(), QImage::Format_RGB32);
        const int y = 4;
        // A Gaussian of deviation s rises from 10 % to 90 % over 2.56 s.
        int low = 0;
        int high = kWidth;
        for (int x = 0; x < kWidth; ++x) {
            const int v = qGreen(blurred.pixel(x, y));
            // 26 and 229 are about 10 % and 90 % of 255. low ends as the last pixel still dark and
            // high as the first pixel already light. For radius 5 the deviation is about 5.48, so
            // the rise should be near 14, inside the bounds 8 and 22.
            if (v < 26) low = x;
            if (v > 229 && high == kWidth) high = x;
        }
        const double rise = high - low;
        EXPECT_GT(rise, 1.6 * radius) << "radius " << radius;
        EXPECT_LT(rise, 4.0 * radius + 2) << "radius " << radius;
        // Symmetric about the edge, and monotonic.
        EXPECT_NEAR((low + high) / 2.0, kEdge, radius / 2.0 + 1.5) << "radius " << radius;
        for (int x = 1; x < kWidth; ++x) {
            // A drop of 1 between neighbours is allowed, so rounding in the blur does not fail the
            // monotonic check.
            ASSERT_GE(qGreen(blurred.pixel(x, y)), qGreen(blurred.pixel(x - 1, y)) - 1)
                << "radius " << radius << " at " << x;
        }
        // Far from the edge the picture is as it was.
        EXPECT_EQ(qGreen(blurred.pixel(kEdge - 6 * radius - 4, y)), 0) << "radius " << radius;
        // Six radii plus four pixels past the edge the blur must leave exact black and white. For
        // radius 40 that is 244 pixels, which keeps both tested pixels inside the 800-wide strip.
        EXPECT_EQ(qGreen(blurred.pixel(kEdge + 6 * radius + 4, y)), 255) << "radius " << radius;
    }
}

/// A plain Gaussian blur of deviation `deviation`, edges repeated outwards, computed in
/// doubles: what the box passes, shrunk or not, stand in for.
[[nodiscard]] QImage Gaussian(const QImage& image, double deviation) {
    // The kernel reaches four deviations each way and is normalised to sum to 1, so a flat image
    // keeps its value.
    const int reach = int(std::ceil(4 * deviation));
    std::vector<double> kernel(std::size_t(2 * reach + 1));
    double total = 0;
    for (int i = -reach; i <= reach; ++i) {
        total += kernel[std::size_t(i + reach)] = std::exp(-i * i / (2 * deviation * deviation));
    }
    for (double& k : kernel) k /= total;
    const int w = image.width();
    const int h = image.height();
    // The horizontal pass is kept in doubles and the vertical pass reads it, so only the final
    // value is rounded. The clamped indices repeat edge pixels outwards in both passes.
    std::vector<double> across(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int i = -reach; i <= reach; ++i) {
                const QRgb p = image.pixel(std::clamp(x + i, 0, w - 1), y);
                for (int c = 0; c < 3; ++c) {
                    across[(std::size_t(y) * w + x) * 3 + c] += kernel[std::size_t(i + reach)] * Channel(p, c);
                }
            }
        }
    }
    QImage result(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum[3] = {};
            for (int i = -reach; i <= reach; ++i) {
                const std::size_t at = (std::size_t(std::clamp(y + i, 0, h - 1)) * w + x) * 3;
                for (int c = 0; c < 3; ++c) sum[c] += kernel[std::size_t(i + reach)] * across[at + c];
            }
            result.setPixel(x, y, qRgb(int(std::lround(sum[0])), int(std::lround(sum[1])), int(std::lround(sum[2]))));
        }
    }
    return result;
}

TEST(BlurredTest, LooksLikeAGaussianOfTheRadius) {
    // Three boxes of radius r are a Gaussian of deviation sqrt(r (r + 1)); the large radii
    // come from a shrunk picture, which must blur just as much.
    const QImage photo = jpeg_maker::TestImage(240, 160);
    // Up to the strongest stage, a twentieth of the longer side.
    for (const int radius : {2, 5, 12}) {
        const QImage blurred = Blurred(photo, radius);
        // For radius 5 the deviation is sqrt(30), about 5.48.
        const double deviation = std::sqrt(radius * (radius + 1.0));
        const double error = jpeg_maker::MeanError(blurred, Gaussian(photo, deviation));
        EXPECT_LT(error, 1.2) << "radius " << radius;
        // A blur clearly weaker or stronger is much further off.
        EXPECT_GT(jpeg_maker::MeanError(blurred, Gaussian(photo, deviation * 0.6)), 2 * error) << "radius " << radius;
        // Comparing against deviations 0.6 and 1.6 times as large tests the strength of the blur,
        // not only its smoothness: each must be more than twice as far off as the matching one.
        EXPECT_GT(jpeg_maker::MeanError(blurred, Gaussian(photo, deviation * 1.6)), 2 * error) << "radius " << radius;
    }
}

TEST(BlurredTest, NothingWrapsRoundTheEdges) {
    // A white band along the right and bottom edges: a blur that wrapped would lighten the
    // left and top edges, which lie far beyond the blur's reach.
    for (const int radius : kRadii) {
        // For radius 1 the image is 52 x 40 and the 12-pixel band starts at x 40 and y 28. For
        // every radius the left and top edges lie at least eight radii from any white.
        const int w = 12 * radius + 40;
        const int h = 10 * radius + 30;
        const int band = 2 * radius + 10;
        QImage image = Flat(QSize(w, h), qRgb(0, 0, 0));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (x >= w - band || y >= h - band) image.setPixel(x, y, qRgb(255, 255, 255));
            }
        }
        const QImage blurred = Blurred(image, radius);
        EXPECT_EQ(blurred.pixel(0, 0), qRgb(0, 0, 0)) << "radius " << radius;
        EXPECT_EQ(blurred.pixel(0, h / 2), qRgb(0, 0, 0)) << "radius " << radius;
        EXPECT_EQ(blurred.pixel(w / 2, 0), qRgb(0, 0, 0)) << "radius " << radius;
        // The band's own corner stays white: edges are repeated outwards.
        EXPECT_GT(qGreen(blurred.pixel(w - 1, h - 1)), 235) << "radius " << radius;
    }
}

TEST(BlurRadiusTest, StrongAtFirstThenHalving) {
    // 3840 / 20 = 192 at stage 0, halved to 96 at stage 1 and 12 at stage 4. The swapped size
    // shows that only the longer side counts. For 1700 x 1133, 85 / 16 is about 5.3, expected as
    // 5, and a 30 x 20 picture still gets 1.
    EXPECT_EQ(BlurRadius(QSize(3840, 2160), 0), 192);
    EXPECT_EQ(BlurRadius(QSize(2160, 3840), 0), 192);
    EXPECT_EQ(BlurRadius(QSize(3840, 2160), 1), 96);
    EXPECT_EQ(BlurRadius(QSize(3840, 2160), 4), 12);
    EXPECT_EQ(BlurRadius(QSize(1700, 1133), 4), 5);
    // Never nothing, however small.
    EXPECT_EQ(BlurRadius(QSize(30, 20), 4), 1);
}

/// Where tile edges fall for 203 x 131 in a 6 x 4 grid: round(i * side / count).
const int kColumnEdges[] = {0, 34, 68, 102, 135, 169, 203};
// Rows are 131 / 4 = 32.75 pixels, so 65.5 rounds up to 66 and 98.25 rounds down to 98. For
// columns, 4 * 203 / 6 is 135.33, so the edge falls at 135.
const int kRowEdges[] = {0, 33, 66, 98, 131};

TEST(TileRectTest, TilesCoverThePictureOnceEach) {
    // A picture size and the grid's columns and rows to split it into.
    struct Case {
        QSize size;
        int cols, rows;
    };
    // Even and uneven divisions, halves that round, grids finer than the picture, 1 pixel.
    const Case cases[] = {
        {{203, 131}, 6, 4}, {{600, 400}, 6, 4}, {{831, 612}, 6, 4}, {{3, 2}, 2, 4},
        {{1, 1}, 6, 4},     {{1, 300}, 6, 4},   {{5, 3}, 6, 4},     {{1, 1}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " in " +
                     std::to_string(c.cols) + "x" + std::to_string(c.rows));
        // One counter per pixel, row-major; every counter must end at exactly 1.
        std::vector<int> hits(std::size_t(c.size.width()) * std::size_t(c.size.height()), 0);
        for (int row = 0; row < c.rows; ++row) {
            for (int col = 0; col < c.cols; ++col) {
                const QRect tile = TileRect(c.size, c.cols, c.rows, col, row);
                // Grids finer than the picture, such as 6 x 4 on 1 x 1, give empty tiles, which
                // cover nothing and are skipped.
                if (tile.isEmpty()) continue;
                ASSERT_TRUE(QRect(QPoint(0, 0), c.size).contains(tile)) << col << "," << row;
                // In grid order: a tile starts where the one before it ends.
                if (col > 0) {
                    EXPECT_EQ(tile.left(), TileRect(c.size, c.cols, c.rows, col - 1, row).right() + 1);
                }
                if (row > 0) {
                    EXPECT_EQ(tile.top(), TileRect(c.size, c.cols, c.rows, col, row - 1).bottom() + 1);
                }
                for (int y = tile.top(); y <= tile.bottom(); ++y) {
                    for (int x = tile.left(); x <= tile.right(); ++x) ++hits[std::size_t(y * c.size.width() + x)];
                }
            }
        }
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int n) { return n == 1; }))
            << "a pixel left out or covered twice";
        // Whatever the grid, all covered hides every pixel and none covered hides none.
        const QImage picture = jpeg_maker::TestImage(c.size.width(), c.size.height());
        // One flag per tile, in row-major order.
        const auto n = std::size_t(c.cols * c.rows);
        const QImage all = Tiled(picture, c.cols, c.rows, std::vector<bool>(n, true));
        for (int y = 0; y < all.height(); ++y) {
            for (int x = 0; x < all.width(); ++x) {
                const QRgb p = all.pixel(x, y);
                ASSERT_TRUE(p == kTileColour || p == kTileBorderColour) << x << "," << y;
            }
        }
        // The untouched result is compared with the picture converted to RGB32, the format Tiled
        // returns.
        EXPECT_EQ(Tiled(picture, c.cols, c.rows, std::vector<bool>(n, false)),
                  picture.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(TileRectTest, EdgesRoundToNearest) {
    for (int col = 0; col < 6; ++col) {
        const QRect tile = TileRect(Photo().size(), 6, 4, col, 0);
        EXPECT_EQ(tile.left(), kColumnEdges[col]);
        EXPECT_EQ(tile.right() + 1, kColumnEdges[col + 1]);
    }
    for (int row = 0; row < 4; ++row) {
        const QRect tile = TileRect(Photo().size(), 6, 4, 0, row);
        EXPECT_EQ(tile.top(), kRowEdges[row]);
        EXPECT_EQ(tile.bottom() + 1, kRowEdges[row + 1]);
    }
    // A half rounds up: 3 pixels in 2 columns split 2 + 1 (truncating would give 1 + 2).
    EXPECT_EQ(TileRect({3, 1}, 2, 1, 0, 0), QRect(0, 0, 2, 1));
    // 3 / 2 = 1.5 rounds up to 2, so column 0 is x 0 to 1 and column 1 is x 2 alone.
    EXPECT_EQ(TileRect({3, 1}, 2, 1, 1, 0), QRect(2, 0, 1, 1));
}

TEST(TiledTest, CoveredTilesPaintedAndTheRestUntouched) {
    std::vector<bool> covered(24, false);
    // Flags are indexed row * 6 + col, so these hit every row: 5 is column 5 of row 0, and 9 is
    // column 3 of row 1.
    for (const int i : {0, 5, 9, 14, 18, 23}) covered[std::size_t(i)] = true;
    const QImage tiled = Tiled(Photo(), 6, 4, covered);
    ASSERT_EQ(tiled.size(), Photo().size());
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Expected rects come from the edge tables rather than TileRect, so Tiled is checked
            // against geometry worked out independently.
            const QRect tile(QPoint(kColumnEdges[col], kRowEdges[row]),
                             QPoint(kColumnEdges[col + 1] - 1, kRowEdges[row + 1] - 1));
            const bool is_covered = covered[std::size_t(row * 6 + col)];
            for (int y = tile.top(); y <= tile.bottom(); ++y) {
                for (int x = tile.left(); x <= tile.right(); ++x) {
                    const QRgb p = tiled.pixel(x, y);
                    if (!is_covered) {
                        ASSERT_EQ(p, Photo().pixel(x, y)) << x << "," << y;
                    } else {
                        // A covered tile is a one-pixel ring of kTileBorderColour around a
                        // kTileColour fill, drawn inside that tile's own bounds.
                        const bool at_border =
                            x == tile.left() || x == tile.right() || y == tile.top() || y == tile.bottom();
                        ASSERT_EQ(p, at_border ? kTileBorderColour : kTileColour) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(TiledTest, AllCoveredLeavesNoPixelOfThePicture) {
    const QImage tiled = Tiled(Photo(), 6, 4, std::vector<bool>(24, true));
    for (int y = 0; y < tiled.height(); ++y) {
        for (int x = 0; x < tiled.width(); ++x) {
            const QRgb p = tiled.pixel(x, y);
            ASSERT_TRUE(p == kTileColour || p == kTileBorderColour) << x << "," << y;
        }
    }
}

TEST(TiledTest, NothingCoveredIsThePicture) {
    EXPECT_EQ(Tiled(Photo(), 6, 4, std::vector<bool>(24, false)), Photo());
    // An empty flag vector counts as no tile covered.
    EXPECT_EQ(Tiled(Photo(), 6, 4, {}), Photo());
}

}  // namespace
