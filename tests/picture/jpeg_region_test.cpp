/*
 * Checks DecodeRegion, which decodes a rectangle given in upright coordinates straight to a target
 * size, against the same rectangle cut from a full decode that ToUpright has turned and then
 * scaled with Qt. The parameterised test runs every coding in kCodings under each of the eight
 * EXIF orientations, so a region must land in the right place however the stored picture is
 * turned. Further tests cover regions that reach past the picture, regions wholly outside it,
 * damaged input, and the ZoomRegion helper. The edge and error tests share one plain baseline
 * picture, encoded once by Plain().
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "exif_maker.h"
#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_region.h"
#include "picture/picture_error.h"
#include "picture/upright.h"

namespace {

using jpeg_maker::Bytes;
using jpeg_maker::Colour;
using jpeg_maker::Recipe;

// Odd sides leave partial MCUs at the right and bottom, in whichever way the picture turns.
constexpr int kWidth = 301;
constexpr int kHeight = 203;

// Scales to exactly `target`, ignoring aspect ratio, which gives the reference for a region
// decoded straight to that size.
[[nodiscard]] QImage Smooth(const QImage& image, QSize target) {
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A recipe with the name that becomes part of the test name through the lambda in
// INSTANTIATE_TEST_SUITE_P, so it holds only letters and digits.
struct Coding {
    const char* name;
    Recipe recipe;
};

// Sets only colour, sampling and progressive, so every coding keeps Recipe's other defaults:
// quality 92, no restart markers and no arithmetic coding.
[[nodiscard]] Recipe Make(Colour colour, int h, int v, bool progressive) {
    Recipe r;
    r.colour = colour;
    r.h_samp = h;
    r.v_samp = v;
    r.progressive = progressive;
    return r;
}

const Coding kCodings[] = {
    {"Baseline420", Make(Colour::YCbCr, 2, 2, false)},
    {"Baseline444", Make(Colour::YCbCr, 1, 1, false)},
    {"Baseline422", Make(Colour::YCbCr, 2, 1, false)},
    {"Progressive420", Make(Colour::YCbCr, 2, 2, true)},
    {"Gray", Make(Colour::Gray, 1, 1, false)},
    {"AdobeCmyk", Make(Colour::AdobeCmyk, 2, 2, false)},
    {"CmykProgressive", Make(Colour::AdobeCmyk, 2, 2, true)},
};

// Points into kCodings, a namespace-scope array, so the pointer stays valid for the whole run of
// the suite.
struct RegionCase {
    const Coding* coding;
    int orientation;
};

// gtest calls this to print the parameter when a case fails.
void PrintTo(const RegionCase& c, std::ostream* out) {
    *out << c.coding->name << " orientation " << c.orientation;
}

class RegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(RegionTest, MatchesTheSameRegionCutFromAFullDecode) {
    const RegionCase& c = GetParam();
    // The encoded picture is stored 301 x 203, and only its EXIF orientation tag says how to turn
    // it.
    const Bytes jpeg =
        exif_maker::WithOrientation(jpeg_maker::Encode(jpeg_maker::TestImage(kWidth, kHeight), c.coding->recipe),
                                    static_cast<std::uint16_t>(c.orientation));
    // The whole picture at full size, turned upright: what the region is held against.
    const QImage full = ToUpright(DecodeJpeg(jpeg, QSize(kWidth, kHeight)), c.orientation);
    // The regions below are placed in these upright sides, which is what DecodeRegion takes; the
    // stored picture is never seen sideways.
    const QSize upright = OrientedSize(QSize(kWidth, kHeight), c.orientation);
    ASSERT_EQ(full.size(), upright);

    // For orientation 1 the bottom right region is (248, 166, 53, 37); 301 is 18 MCUs of 16 plus
    // 13 and 203 is 12 of 16 plus 11, so at 4:2:0 it ends in partial MCUs on both sides.
    const QRect regions[] = {
        QRect(0, 0, 40, 30),                                                 // the top left corner, on MCU edges
        QRect(upright.width() - 53, upright.height() - 37, 53, 37),          // the bottom right, partial MCUs
        QRect(upright.width() / 2 - 30, upright.height() / 2 - 20, 60, 40),  // the centre
        QRect(37, 23, 61, 45),                                               // odd offsets and sides
    };
    for (const QRect& region : regions) {
        // Shrunk (a fractional DCT scale), as large as it is, and enlarged past 16/8.
        for (const QSize target : {region.size() / 2, region.size(), region.size() * 3}) {
            const QImage part = DecodeRegion(jpeg, region, target);
            ASSERT_EQ(part.size(), target);
            ASSERT_EQ(part.format(), QImage::Format_RGB32);
            // At full scale the pixels are the full decode's own. Scaling in the DCT and
            // rounding the region to the scaled pixels cost a few levels on this grainy
            // picture; a region turned or placed wrongly costs tens.
            const double tolerance = target == region.size() ? 0.5 : 5.0;
            EXPECT_LT(jpeg_maker::MeanError(part, Smooth(full.copy(region), target)), tolerance)
                << "region " << region.x() << "," << region.y() << " " << region.width() << "x" << region.height()
                << " at " << target.width() << "x" << target.height();
        }
    }
}

// Seven codings times eight orientations gives 56 cases, each holding a pointer to its entry in
// kCodings.
[[nodiscard]] std::vector<RegionCase> AllCases() {
    std::vector<RegionCase> cases;
    for (const Coding& coding : kCodings) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            cases.push_back({&coding, orientation});
        }
    }
    return cases;
}

// Builds names such as Baseline420Orientation3 from the coding's name and the orientation.
INSTANTIATE_TEST_SUITE_P(CodingsAndOrientations, RegionTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RegionCase>& info) {
                             return std::string(info.param.coding->name) + "Orientation" +
                                    std::to_string(info.param.orientation);
                         });

// A function-local static, so the default recipe (4:2:0 baseline YCbCr) is encoded once and shared
// by every test below.
[[nodiscard]] const Bytes& Plain() {
    static const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(kWidth, kHeight));
    return jpeg;
}

// Clipping (250, 150, 200, 200) to the 301 x 203 picture leaves exactly `inside`, so both decodes
// should give the same pixels.
TEST(RegionEdgeTest, RegionPastThePictureIsCutToIt) {
    const QRect inside(250, 150, 51, 53);
    const QImage cut = DecodeRegion(Plain(), QRect(250, 150, 200, 200), QSize(51, 53));
    EXPECT_LT(jpeg_maker::MeanError(cut, DecodeRegion(Plain(), inside, QSize(51, 53))), 0.01);
    // Here the negative corner is cut away: (-20, -10, 60, 40) clips to (0, 0, 40, 30).
    const QImage negative = DecodeRegion(Plain(), QRect(-20, -10, 60, 40), QSize(40, 30));
    EXPECT_LT(jpeg_maker::MeanError(negative, DecodeRegion(Plain(), QRect(0, 0, 40, 30), QSize(40, 30))), 0.01);
}

TEST(RegionEdgeTest, RegionOutsideThePictureThrows) {
    // Each region lies wholly outside: x 301 and y 203 start at the picture's far edges, (-20,
    // -20, 20, 20) ends at -1, and a null QRect has no area at all.
    for (const QRect& region : {QRect(301, 0, 10, 10), QRect(0, 203, 10, 10), QRect(-20, -20, 20, 20), QRect()}) {
        EXPECT_THROW((void)DecodeRegion(Plain(), region, QSize(10, 10)), PictureError)
            << region.x() << "," << region.y();
    }
}

TEST(RegionEdgeTest, EmptyTargetDecodesNothing) {
    // The empty bytes would throw as RegionErrorTest shows, so an empty target must return a null
    // image before the bytes are read.
    EXPECT_TRUE(DecodeRegion(Bytes{}, QRect(0, 0, 10, 10), QSize(0, 10)).isNull());
}

TEST(RegionEdgeTest, OnePixelRegionAtEveryScale) {
    for (const int side : {1, 7, 9, 20}) {
        // The picture's last pixel, enlarged to sides 1, 7, 9 and 20; the result must still have
        // exactly the target size.
        EXPECT_EQ(DecodeRegion(Plain(), QRect(300, 202, 1, 1), QSize(side, side)).size(), QSize(side, side));
    }
}

TEST(RegionErrorTest, DamagedAndRefusedPicturesThrow) {
    Bytes cut_short = Plain();
    // Two thirds of the bytes keeps the headers but loses the lower part of the scan data.
    cut_short.resize(cut_short.size() * 2 / 3);
    Bytes huge = Plain();
    jpeg_kit::SetSize(huge, 65500, 65500);
    // No bytes at all, a start marker followed by a lone 0xff, the picture cut short, and the
    // picture given a 65500 x 65500 size.
    const Bytes cases[] = {Bytes{}, Bytes{0xff, 0xd8, 0xff}, cut_short, huge};
    for (const Bytes& bytes : cases) {
        // The bottom rows: a picture cut short fails there, where its data is missing.
        EXPECT_THROW((void)DecodeRegion(bytes, QRect(200, 150, 100, 50), QSize(100, 50)), PictureError)
            << bytes.size() << " bytes";
    }
}

TEST(RegionErrorTest, DamageBelowTheRegionIsNeverRead) {
    // Reading stops after the region's last row: a baseline picture cut short further down
    // still gives its top rows.
    Bytes cut_short = Plain();
    cut_short.resize(cut_short.size() * 2 / 3);
    // Rows 0 to 19 lie in the first third of the picture's rows, well above where the data is cut
    // off.
    EXPECT_EQ(DecodeRegion(cut_short, QRect(0, 0, 100, 20), QSize(100, 20)).size(), QSize(100, 20));
}

struct ZoomCase {
    const char* name;
    QPoint point;
    int factor;
    QRect region;
};

void PrintTo(const ZoomCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoomRegionTest : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomRegionTest, CentredAndKeptInside) {
    // At factor 8 the 6000 x 4000 picture gives a 750 x 500 region; centred on (3000, 2000) its
    // corner is at 3000 - 375 = 2625 and 2000 - 250 = 1750, and near an edge it is moved inside,
    // as with (400, 100), which gives x 25 and y 0.
    EXPECT_EQ(ZoomRegion(QSize(6000, 4000), GetParam().point, GetParam().factor), GetParam().region);
}

INSTANTIATE_TEST_SUITE_P(Points, ZoomRegionTest,
                         testing::Values(ZoomCase{"Centre8", {3000, 2000}, 8, {2625, 1750, 750, 500}},
                                         ZoomCase{"Centre2", {3000, 2000}, 2, {1500, 1000, 3000, 2000}},
                                         ZoomCase{"TopLeft", {10, 5}, 4, {0, 0, 1500, 1000}},
                                         ZoomCase{"BottomRight", {5999, 3999}, 8, {5250, 3500, 750, 500}},
                                         ZoomCase{"OutsideRight", {9000, 2000}, 8, {5250, 1750, 750, 500}},
                                         ZoomCase{"NearTopEdge", {400, 100}, 8, {25, 0, 750, 500}},
                                         ZoomCase{"Whole", {100, 100}, 1, {0, 0, 6000, 4000}}),
                         [](const testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

TEST(ZoomRegionTest, TinyPictureStillGivesAPixel) {
    // A 3 x 2 picture at factor 8 would give sides below one pixel; the region is still one pixel,
    // at the point.
    EXPECT_EQ(ZoomRegion(QSize(3, 2), QPoint(2, 1), 8), QRect(2, 1, 1, 1));
}

}  // namespace
