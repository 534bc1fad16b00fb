/*
 * Checks that JpegPicture reads the EXIF orientation from the bytes and reports and draws the
 * picture upright. One 64 x 32 grey JPEG with a red block in its stored top-left corner and a blue
 * block in its top-right is built once and tagged with each orientation in turn. For every case
 * the test compares the reported orientation and size, then draws the picture at 100%, 50% and
 * 200% and reads its four corners through Mark as a string of characters to compare with where the
 * blocks should land.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "exif_maker.h"
#include "jpeg_maker.h"
#include "picture/jpeg_picture.h"

namespace {

using exif_maker::Bytes;

// Wider than high, so a swap of sides shows in picture->size() as well as in the corners.
constexpr int kStoredWidth = 64;
constexpr int kStoredHeight = 32;
constexpr int kBlock = 16;

/// Grey, with a red block in the stored top-left corner and a blue one in the top-right.
[[nodiscard]] const Bytes& Marked() {
    // Built once by the lambda on the first call, then tagged afresh by each Tagged<N>.
    static const Bytes jpeg = [] {
        QImage image(kStoredWidth, kStoredHeight, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        painter.fillRect(0, 0, kBlock, kBlock, Qt::red);
        painter.fillRect(kStoredWidth - kBlock, 0, kBlock, kBlock, Qt::blue);
        // The painter is ended before Encode reads the image.
        painter.end();
        jpeg_maker::Recipe recipe;
        // A high quality keeps the block colours near pure red, blue and grey, inside Mark's
        // thresholds.
        recipe.quality = 95;
        return jpeg_maker::Encode(image, recipe);
    }();
    return jpeg;
}

enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

// Samples the pixel `inset` in from the given corner in both directions; at 100% and the top-right
// corner of a 64 x 32 image that is (60, 3).
[[nodiscard]] char Mark(const QImage& image, Corner corner, int inset) {
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    const QColor c =
        image.pixelColor(right ? image.width() - 1 - inset : inset, bottom ? image.height() - 1 - inset : inset);
    // Clearly red, clearly blue, or within 40 of mid grey on every channel; any other colour, such
    // as a blurred edge, gives '?' and fails the comparison.
    if (c.red() > 180 && c.green() < 90 && c.blue() < 90) return 'r';
    if (c.blue() > 180 && c.red() < 90 && c.green() < 90) return 'b';
    if (qAbs(c.red() - 128) < 40 && qAbs(c.green() - 128) < 40 && qAbs(c.blue() - 128) < 40) return '.';
    return '?';
}

/// The marks at the four corners, clockwise from the top left.
[[nodiscard]] std::string Corners(const QImage& image, int inset) {
    std::string marks;
    for (Corner c : {Corner::TopLeft, Corner::TopRight, Corner::BottomRight, Corner::BottomLeft}) {
        marks += Mark(image, c, inset);
    }
    return marks;
}

// `make` builds the bytes, `orientation` is what orientation() should report, and `swapped` says
// the upright sides are the stored ones exchanged.
struct UprightCase {
    const char* name;
    Bytes (*make)();
    int orientation;
    bool swapped;
    /// Clockwise from the top left: where the red and the blue block land.
    const char* corners;
};

void PrintTo(const UprightCase& c, std::ostream* out) {
    *out << c.name;
}

// A template, so each orientation is a plain function that fits the `make` pointer without a
// capture.
template <int kOrientation>
Bytes Tagged() {
    return exif_maker::WithOrientation(Marked(), kOrientation);
}

class UprightTest : public testing::TestWithParam<UprightCase> {};

TEST_P(UprightTest, SizeAndCornersAreUpright) {
    const UprightCase& c = GetParam();
    auto picture = JpegPicture::FromBytes(c.make());
    EXPECT_EQ(picture->orientation(), c.orientation);
    const QSize upright = c.swapped ? QSize(kStoredHeight, kStoredWidth) : QSize(kStoredWidth, kStoredHeight);
    ASSERT_EQ(picture->size(), upright);

    // Full size, then half size (a scaled-down decode), then double (a fresh, larger decode).
    for (const int percent : {100, 50, 200}) {
        // For a swapped case 32 x 64 becomes 16 x 32 at 50% and 64 x 128 at 200%.
        const QSize target = upright * percent / 100;
        const QImage image = picture->Scaled(target);
        ASSERT_EQ(image.size(), target) << percent << "%";
        // The inset scales with the picture: 3, then 1 at 50%, then 6 at 200%, which stays inside
        // the 16-pixel blocks as they shrink to 8 or grow to 32.
        EXPECT_EQ(Corners(image, 3 * percent / 100), c.corners) << percent << "%";
    }
}

// With orientation 6, for example, the stored top edge becomes the right edge, so red goes to the
// top right and blue to the bottom right: ".rb.". The value 9 is no orientation and is read as 1.
INSTANTIATE_TEST_SUITE_P(Orientations, UprightTest,
                         testing::Values(UprightCase{"NoTag", [] { return Marked(); }, 1, false, "rb.."},
                                         UprightCase{"Normal", Tagged<1>, 1, false, "rb.."},
                                         UprightCase{"Mirrored", Tagged<2>, 2, false, "br.."},
                                         UprightCase{"UpsideDown", Tagged<3>, 3, false, "..rb"},
                                         UprightCase{"MirroredUpsideDown", Tagged<4>, 4, false, "..br"},
                                         UprightCase{"Transposed", Tagged<5>, 5, true, "r..b"},
                                         UprightCase{"QuarterTurnClockwise", Tagged<6>, 6, true, ".rb."},
                                         UprightCase{"Transverse", Tagged<7>, 7, true, ".br."},
                                         UprightCase{"QuarterTurnAnticlockwise", Tagged<8>, 8, true, "b..r"},
                                         UprightCase{"MalformedValue", Tagged<9>, 1, false, "rb.."}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
