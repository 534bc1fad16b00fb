#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"

namespace {

using jpeg_maker::Bytes;
using jpeg_maker::Colour;
using jpeg_maker::Recipe;

[[nodiscard]] QImage Smooth(const QImage& image, QSize target) {
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct Variant {
    const char* name;
    Recipe recipe;
};

void PrintTo(const Variant& v, std::ostream* out) {
    *out << v.name;
}

class VariantTest : public testing::TestWithParam<Variant> {};

// Odd sizes leave partial blocks and MCUs at the right and bottom edges.
const QImage& Source() {
    static const QImage source = jpeg_maker::TestImage(301, 203);
    return source;
}

TEST_P(VariantTest, ShowsLikeAFullDecodeScaledTheSameWay) {
    const Recipe& recipe = GetParam().recipe;
    const Bytes jpeg = jpeg_maker::Encode(Source(), recipe);
    const bool cmyk = recipe.colour == Colour::AdobeCmyk || recipe.colour == Colour::AdobeYcck ||
                      recipe.colour == Colour::PlainCmyk;
    // libjpeg has no RGB for CMYK, so those are held against the picture they were made of.
    const QImage truth = cmyk ? Source() : jpeg_maker::ReferenceDecode(jpeg);

    const auto picture = JpegPicture::FromBytes(jpeg);
    ASSERT_EQ(picture->size(), QSize(301, 203));
    // Down at a fractional DCT scale, at full size, and enlarged past it.
    for (const QSize target : {QSize(97, 65), QSize(301, 203), QSize(450, 303)}) {
        const QImage shown = picture->Scaled(target);
        ASSERT_EQ(shown.size(), target);
        ASSERT_EQ(shown.format(), QImage::Format_RGB32);
        // Scaling in the DCT and then smoothly differs from smoothing the full decode by
        // about 2 levels on this textured picture; a wrong colour conversion, channel order
        // or filler byte costs tens.
        EXPECT_LT(jpeg_maker::MeanError(shown, Smooth(truth, target)), 3.0)
            << "at " << target.width() << "x" << target.height();
    }
}

[[nodiscard]] Recipe With(Colour colour) {
    Recipe r;
    r.colour = colour;
    return r;
}

[[nodiscard]] Recipe Sampled(int h, int v) {
    Recipe r;
    r.h_samp = h;
    r.v_samp = v;
    return r;
}

[[nodiscard]] Recipe Progressive(Recipe r) {
    r.progressive = true;
    return r;
}

[[nodiscard]] Recipe Arithmetic(Recipe r) {
    r.arithmetic = true;
    return r;
}

[[nodiscard]] Recipe Restarts(Recipe r) {
    r.restart_interval = 3;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Codings, VariantTest,
    testing::Values(Variant{"Baseline420", Sampled(2, 2)}, Variant{"Baseline422", Sampled(2, 1)},
                    Variant{"Baseline444", Sampled(1, 1)}, Variant{"Progressive420", Progressive(Sampled(2, 2))},
                    Variant{"Progressive444", Progressive(Sampled(1, 1))}, Variant{"Gray", With(Colour::Gray)},
                    Variant{"GrayProgressive", Progressive(With(Colour::Gray))},
                    Variant{"AdobeCmyk", With(Colour::AdobeCmyk)}, Variant{"AdobeYcck", With(Colour::AdobeYcck)},
                    Variant{"PlainCmyk", With(Colour::PlainCmyk)},
                    Variant{"CmykProgressive", Progressive(With(Colour::AdobeCmyk))},
                    Variant{"Arithmetic", Arithmetic(Sampled(2, 2))},
                    Variant{"ArithmeticProgressive", Arithmetic(Progressive(Sampled(2, 2)))},
                    Variant{"RestartMarkers", Restarts(Sampled(2, 2))},
                    Variant{"RestartMarkersProgressive", Restarts(Progressive(Sampled(2, 2)))}),
    [](const testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

[[nodiscard]] std::string SizeName(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

struct ScaleCase {
    QSize target;
    QSize decoded;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << SizeName(c.target);
}

class ScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, DecodesAtTheSmallestScaleThatCovers) {
    static const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(640, 480));
    EXPECT_EQ(DecodeJpeg(jpeg, GetParam().target).size(), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(Targets, ScaleTest,
                         testing::Values(ScaleCase{{80, 60}, {80, 60}},      // 1/8 exactly
                                         ScaleCase{{81, 60}, {160, 120}},    // one column more needs 2/8
                                         ScaleCase{{80, 61}, {160, 120}},    // so does one row more
                                         ScaleCase{{100, 20}, {160, 120}},   // both sides must be covered
                                         ScaleCase{{415, 311}, {480, 360}},  // 6/8
                                         ScaleCase{{640, 480}, {640, 480}},  // full size
                                         ScaleCase{{641, 480}, {720, 540}},  // 9/8: enlarging in the DCT
                                         ScaleCase{{1280, 960}, {1280, 960}},
                                         ScaleCase{{2000, 1500}, {1280, 960}}),  // no scale covers: the largest
                         [](const testing::TestParamInfo<ScaleCase>& info) { return SizeName(info.param.target); });

TEST(ScaleTest, OutputSidesRoundUp) {
    // 641 / 8 = 80.1: libjpeg makes 81 columns, enough for a target of 81.
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(641, 481));
    EXPECT_EQ(DecodeJpeg(jpeg, QSize(81, 61)).size(), QSize(81, 61));
}

TEST(RedecodeTest, DrawsSharplyAfterASmallerDraw) {
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(640, 480));
    const QImage full = jpeg_maker::ReferenceDecode(jpeg);
    const auto picture = JpegPicture::FromBytes(jpeg);

    // Small first: the larger draw must decode again rather than enlarge the small decode.
    (void)picture->Scaled(QSize(80, 60));
    EXPECT_LT(jpeg_maker::MeanError(picture->Scaled(QSize(640, 480)), full), 1.0);
    EXPECT_LT(jpeg_maker::MeanError(picture->Scaled(QSize(200, 150)), Smooth(full, QSize(200, 150))), 2.0);
    // Past the largest scale and back.
    EXPECT_LT(jpeg_maker::MeanError(picture->Scaled(QSize(1400, 1050)), Smooth(full, QSize(1400, 1050))), 2.0);
    EXPECT_LT(jpeg_maker::MeanError(picture->Scaled(QSize(640, 480)), full), 1.0);
}

TEST(RedecodeTest, EmptyTargetDrawsNothing) {
    const auto picture = JpegPicture::FromBytes(jpeg_maker::Encode(jpeg_maker::TestImage(32, 32)));
    EXPECT_TRUE(picture->Scaled(QSize(0, 0)).isNull());
    EXPECT_EQ(picture->Scaled(QSize(8, 8)).size(), QSize(8, 8));
}

/// The message a draw at 831 x 612 fails with, or "" when it draws.
[[nodiscard]] std::string DrawFailure(const Bytes& jpeg) {
    try {
        (void)JpegPicture::FromBytes(jpeg)->Scaled(QSize(831, 612));
    } catch (const PictureError& error) {
        return error.what();
    }
    return "";
}

struct LimitCase {
    QSize declared;
    bool over;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << SizeName(c.declared);
}

class PixelLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(PixelLimitTest, HugeHeadersLoadAndFailAtDraw) {
    Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(64, 48));
    const QSize declared = GetParam().declared;
    jpeg_kit::SetSize(jpeg, declared.width(), declared.height());

    EXPECT_EQ(JpegPicture::FromBytes(jpeg)->size(), declared);
    const std::string failure = DrawFailure(jpeg);
    // Within the limit the draw still fails, but on the missing body, not on the size.
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(failure.find("64 Mi pixels") != std::string::npos, GetParam().over) << failure;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PixelLimitTest,
                         testing::Values(LimitCase{{65500, 65500}, true}, LimitCase{{8192, 8193}, true},
                                         LimitCase{{65500, 1025}, true}, LimitCase{{8192, 8192}, false},
                                         LimitCase{{65500, 1024}, false}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return SizeName(info.param.declared); });

[[nodiscard]] Bytes FullPrecisionProgressive(const QImage& image) {
    Recipe recipe;
    recipe.colour = Colour::Gray;
    recipe.full_precision_scans = true;
    return jpeg_maker::Encode(image, recipe);
}

TEST(ScanLimitTest, HundredScansDrawAndOneMoreFails) {
    const Bytes jpeg = FullPrecisionProgressive(jpeg_maker::TestImage(64, 48));
    EXPECT_EQ(DrawFailure(jpeg_kit::WithScanCount(jpeg, 100)), "");
    EXPECT_NE(DrawFailure(jpeg_kit::WithScanCount(jpeg, 101)).find("more than 100 scans"), std::string::npos);
}

TEST(ScanLimitTest, TenThousandScansStopAtTheLimit) {
    // A flat picture keeps every repeated scan a few bytes long, while each one would
    // still cost a pass over all 16384 blocks.
    QImage flat(1024, 1024, QImage::Format_RGB32);
    flat.fill(qRgb(90, 90, 90));
    const Bytes jpeg = jpeg_kit::WithScanCount(FullPrecisionProgressive(flat), 10000);
    EXPECT_NE(DrawFailure(jpeg).find("more than 100 scans"), std::string::npos);
}

}  // namespace
