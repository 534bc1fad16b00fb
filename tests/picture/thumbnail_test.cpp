#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/fit.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "picture/thumbnail.h"

namespace {

using jpeg_kit::Bytes;
using jpeg_kit::ExifThumbnail;

// The overview's tile at the designed size; a 3:2 picture fits into 120 x 80 of it.
const QSize kBox(132, 80);

// Large enough that 1/8 covers the fit, so that a thumbnail decodes at the smallest scale.
constexpr int kWidth = 960;
constexpr int kHeight = 640;

const QColor kPictureColour(200, 40, 40);
const QColor kEmbeddedColour(40, 60, 200);
const QColor kEmbeddedSecond(40, 190, 60);

/// Encoded solid, or (with `second`) its left half one colour and its right half the other.
[[nodiscard]] Bytes Solid(int width, int height, QColor colour, std::optional<QColor> second = std::nullopt) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    if (second) {
        QPainter painter(&image);
        painter.fillRect(width / 2, 0, width - width / 2, height, *second);
    }
    return jpeg_maker::Encode(image);
}

[[nodiscard]] const Bytes& Picture() {
    static const Bytes jpeg = Solid(kWidth, kHeight, kPictureColour);
    return jpeg;
}

[[nodiscard]] bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

struct ExifCase {
    const char* name;
    /// The embedded thumbnail's stored size; its left half is kEmbeddedColour, its right half
    /// kEmbeddedSecond.
    QSize embedded;
    int orientation = 1;
    bool big_endian = false;
    /// Applied to the EXIF segment before it goes into the file.
    void (*damage)(ExifThumbnail&) = nullptr;
    bool used = false;
};

void PrintTo(const ExifCase& c, std::ostream* out) {
    *out << c.name;
}

class ExifThumbnailTest : public testing::TestWithParam<ExifCase> {};

// The embedded thumbnail is blue and green, the picture red: the colours tell which was used.
TEST_P(ExifThumbnailTest, UsedOnlyWhenItServes) {
    const ExifCase& c = GetParam();
    ExifThumbnail exif;
    exif.jpeg = Solid(c.embedded.width(), c.embedded.height(), kEmbeddedColour, kEmbeddedSecond);
    exif.orientation = c.orientation;
    exif.big_endian = c.big_endian;
    if (c.damage != nullptr) c.damage(exif);
    auto picture = JpegPicture::FromBytes(jpeg_kit::WithExifThumbnail(Picture(), exif));

    const QSize upright = picture->size();
    const FitRect fit = FitPicture(upright.width(), upright.height(), kBox.width(), kBox.height());
    const QImage thumbnail = MakeThumbnail(*picture, kBox);
    ASSERT_EQ(thumbnail.size(), QSize(fit.width, fit.height));
    ASSERT_EQ(thumbnail.format(), QImage::Format_RGB32);

    // The stored left half is blue, the right green; the orientation says where they land.
    QPoint blue(thumbnail.width() / 4, thumbnail.height() / 2);
    QPoint green(thumbnail.width() * 3 / 4, thumbnail.height() / 2);
    if (c.orientation == 6) {  // a quarter turn clockwise: the stored left side goes on top
        blue = QPoint(thumbnail.width() / 2, thumbnail.height() / 4);
        green = QPoint(thumbnail.width() / 2, thumbnail.height() * 3 / 4);
    }
    if (c.used) {
        EXPECT_TRUE(Near(thumbnail.pixelColor(blue), kEmbeddedColour))
            << thumbnail.pixelColor(blue).name().toStdString();
        EXPECT_TRUE(Near(thumbnail.pixelColor(green), kEmbeddedSecond))
            << thumbnail.pixelColor(green).name().toStdString();
    } else {
        for (const QPoint at : {blue, green}) {
            EXPECT_TRUE(Near(thumbnail.pixelColor(at), kPictureColour))
                << thumbnail.pixelColor(at).name().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExifThumbnailTest,
    testing::Values(
        ExifCase{"Matching", QSize(160, 107), 1, false, nullptr, true},
        ExifCase{"MatchingBigEndian", QSize(160, 107), 1, true, nullptr, true},
        // Exactly the fit's size: covers it, so it is drawn as it is.
        ExifCase{"JustCovers", QSize(120, 80), 1, false, nullptr, true},
        ExifCase{"TurnedLikeThePicture", QSize(160, 107), 6, true, nullptr, true},
        // A 3:2 picture letterboxed into 4:3, as cameras write it: black bars would show.
        ExifCase{"Letterboxed", QSize(160, 120), 1, false, nullptr, false},
        ExifCase{"SmallerThanTheFit", QSize(96, 64), 1, false, nullptr, false},
        ExifCase{"OffsetPastTheSegment", QSize(160, 107), 1, false,
                 [](ExifThumbnail& e) { e.thumbnail_offset = 0xFFFFFFF0U; }, false},
        ExifCase{"LengthPastTheSegment", QSize(160, 107), 1, false,
                 [](ExifThumbnail& e) { e.thumbnail_length = static_cast<std::uint32_t>(e.jpeg.size() + 1); }, false},
        ExifCase{"LengthWraps", QSize(160, 107), 1, true, [](ExifThumbnail& e) { e.thumbnail_length = 0xFFFFFFFFU; },
                 false},
        ExifCase{"NoLength", QSize(160, 107), 1, false, [](ExifThumbnail& e) { e.thumbnail_length = 0; }, false},
        ExifCase{"Ifd1PastTheSegment", QSize(160, 107), 1, false,
                 [](ExifThumbnail& e) { e.ifd1_offset = 0x7FFFFFFFU; }, false},
        ExifCase{"Ifd1LoopsToIfd0", QSize(160, 107), 1, false, [](ExifThumbnail& e) { e.ifd1_offset = 8; }, false},
        ExifCase{"NoIfd1", QSize(160, 107), 1, false, [](ExifThumbnail& e) { e.ifd1_offset = 0; }, false},
        // Points at the directories instead of the thumbnail: not a JPEG.
        ExifCase{"NotAJpeg", QSize(160, 107), 1, false, [](ExifThumbnail& e) { e.thumbnail_offset = 8; }, false},
        ExifCase{"ThumbnailCutShort", QSize(160, 107), 1, false,
                 [](ExifThumbnail& e) { e.jpeg.resize(e.jpeg.size() / 2); }, false},
        ExifCase{"ThumbnailDamaged", QSize(160, 107), 1, false,
                 [](ExifThumbnail& e) { e.jpeg = jpeg_kit::WithFlippedBody(e.jpeg, 4, 40); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExifThumbnailTest, BaselineWithoutOneDecodesAsThePictureDoes) {
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(kWidth, kHeight));
    auto picture = JpegPicture::FromBytes(jpeg);
    const QImage thumbnail = MakeThumbnail(*picture, kBox);
    const QImage expected = JpegPicture::FromBytes(jpeg)->Scaled(QSize(120, 80));
    ASSERT_EQ(thumbnail.size(), expected.size());
    EXPECT_EQ(thumbnail, expected);
}

struct GlanceCase {
    const char* name;
    jpeg_maker::Recipe recipe;
    /// The scans the output reads, in the standard progression.
    int scans_read;
};

void PrintTo(const GlanceCase& c, std::ostream* out) {
    *out << c.name;
}

[[nodiscard]] jpeg_maker::Recipe Progressive(int h_samp, int v_samp, jpeg_maker::Colour colour) {
    jpeg_maker::Recipe recipe;
    recipe.progressive = true;
    recipe.h_samp = h_samp;
    recipe.v_samp = v_samp;
    recipe.colour = colour;
    return recipe;
}

class GlanceTest : public testing::TestWithParam<GlanceCase> {};

// A progressive picture's thumbnail comes from its DC scans alone, and looks like the one a
// full decode at 1/8 makes.
TEST_P(GlanceTest, CloseToTheFullDecode) {
    const GlanceCase& c = GetParam();
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(kWidth, kHeight), c.recipe);
    auto picture = JpegPicture::FromBytes(jpeg);
    const QImage thumbnail = MakeThumbnail(*picture, kBox);
    const QImage full =
        DecodeJpeg(jpeg, QSize(1, 1)).scaled(QSize(120, 80), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(thumbnail.size(), full.size());
    const double error = jpeg_maker::MeanError(thumbnail, full);
    EXPECT_LT(error, 1.0);
    int worst = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QRgb a = thumbnail.pixel(x, y);
            const QRgb b = full.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(worst, 12) << "mean " << error;

    // Cut a little way into the first scan it does not need, the file still makes the same
    // thumbnail: the rest is never read. The full decode refuses it.
    const std::vector<jpeg_kit::Segment> segments = jpeg_kit::Segments(jpeg);
    std::size_t unread_scan = 0;
    int scans = 0;
    for (const jpeg_kit::Segment& s : segments) {
        if (s.code == 0xDA && ++scans == c.scans_read + 1) unread_scan = s.offset;
    }
    ASSERT_GT(unread_scan, 0U);
    const Bytes cut = jpeg_kit::Truncated(jpeg, unread_scan + 24);
    EXPECT_THROW((void)DecodeJpeg(cut, QSize(1, 1)), PictureError);
    auto cut_picture = JpegPicture::FromBytes(cut);
    EXPECT_EQ(MakeThumbnail(*cut_picture, kBox), thumbnail);
}

// The chroma of 4:2:0 is scaled up by its inverse DCT, which reads its AC too (scans 3 and
// 4); that of 4:2:2 is upsampled.
INSTANTIATE_TEST_SUITE_P(
    Codings, GlanceTest,
    testing::Values(GlanceCase{"Progressive420", Progressive(2, 2, jpeg_maker::Colour::YCbCr), 4},
                    GlanceCase{"Progressive422", Progressive(2, 1, jpeg_maker::Colour::YCbCr), 1},
                    GlanceCase{"Progressive444", Progressive(1, 1, jpeg_maker::Colour::YCbCr), 1},
                    GlanceCase{"ProgressiveGray", Progressive(1, 1, jpeg_maker::Colour::Gray), 1},
                    GlanceCase{"ProgressiveCmyk", Progressive(1, 1, jpeg_maker::Colour::AdobeCmyk), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// At a larger scale the AC coefficients count: a progressive picture whose 1/8 does not cover
// the fit decodes all its scans, and cut short it makes no thumbnail.
TEST(GlanceTest, LargerScalesReadEveryScan) {
    const Bytes jpeg =
        jpeg_maker::Encode(jpeg_maker::TestImage(480, 320), Progressive(2, 2, jpeg_maker::Colour::YCbCr));
    const QImage thumbnail = MakeThumbnail(*JpegPicture::FromBytes(jpeg), kBox);
    EXPECT_EQ(thumbnail, JpegPicture::FromBytes(jpeg)->Scaled(QSize(120, 80)));
    const Bytes cut = jpeg_kit::Truncated(jpeg, jpeg.size() / 2);
    EXPECT_TRUE(MakeThumbnail(*JpegPicture::FromBytes(cut), kBox).isNull());
}

}  // namespace
