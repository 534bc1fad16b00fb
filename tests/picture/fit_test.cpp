#include <gtest/gtest.h>

#include <ostream>

#include <QSize>

#include "picture/fit.h"

namespace {

struct FitCase {
    int w, h, cw, ch;
    FitRect expected;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch;
}

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, PlacesPictureInArea) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FitPicture(c.w, c.h, c.cw, c.ch), c.expected) << c.w << "x" << c.h << " in " << c.cw << "x" << c.ch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitTest,
    testing::Values(FitCase{600, 800, 831, 612, {186, 0, 459, 612}},  // portrait
                    FitCase{500, 500, 831, 612, {109, 0, 612, 612}},  // square, enlarged
                    FitCase{1000, 500, 831, 612, {0, 98, 831, 415}},  // wide: height from cw / a
                    // 4:3 just misses 816 because the product keeps 64 bits of the double below 4/3.
                    FitCase{1600, 1200, 831, 612, {8, 0, 815, 612}}, FitCase{400, 300, 831, 612, {8, 0, 815, 612}},
                    // A card made at the area's size comes back one row short: 831 / a < 612.
                    FitCase{831, 612, 831, 612, {0, 0, 831, 611}},
                    // Wide picture, flatter area: the height from cw / a overflows, so the width
                    // comes from ch * a.
                    FitCase{1000, 500, 300, 100, {50, 0, 200, 100}},
                    // Portrait in a narrow area: the width overflows and the height comes from cw / a.
                    FitCase{600, 800, 300, 612, {0, 106, 300, 400}}, FitCase{0, 0, 831, 612, {0, 0, 831, 612}},
                    FitCase{0, 500, 831, 612, {0, 0, 831, 612}}, FitCase{500, 0, 831, 612, {0, 0, 831, 612}},
                    FitCase{-5, 500, 831, 612, {0, 0, 831, 612}}, FitCase{500, 500, 0, 0, {0, 0, 0, 0}}));

struct TargetCase {
    FitRect fit;
    double ratio;
    QSize expected;
};

TEST(DecodeTargetTest, RoundsTheFitsDevicePixelsToTheNearest) {
    const TargetCase cases[] = {
        {{8, 0, 815, 612}, 1.0, {815, 612}},
        {{8, 0, 815, 612}, 2.0, {1630, 1224}},
        // 1018.75 x 765: up and exact.
        {{8, 0, 815, 612}, 1.25, {1019, 765}},
        // Halves go up: 688.5 x 918.
        {{186, 0, 459, 612}, 1.5, {689, 918}},
        // 1072.75 x 1426.25: up and down, never truncated.
        {{0, 0, 613, 815}, 1.75, {1073, 1426}},
        {{0, 0, 0, 0}, 2.0, {0, 0}},
    };
    for (const TargetCase& c : cases) {
        EXPECT_EQ(DecodeTarget(c.fit, c.ratio), c.expected)
            << c.fit.width << "x" << c.fit.height << " at " << c.ratio;
    }
}

}  // namespace
