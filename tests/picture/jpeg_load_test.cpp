/*
 * Checks that JpegPicture::FromBytes sorts broken JPEG data into two groups. Bytes whose header
 * cannot be read throw PictureError at load. Bytes whose header reads but whose body is damaged
 * load with their declared size and then throw at each draw. Each case starts from a fresh 64 x 48
 * baseline or progressive encode and is damaged by a jpeg_kit edit, by cutting it short, or by
 * writing an end marker into a scan.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"

namespace {

using jpeg_maker::Bytes;

// The 64 x 48 size here is the size DamagedBodyTest expects a damaged body to still report.
[[nodiscard]] Bytes Baseline() {
    return jpeg_maker::Encode(jpeg_maker::TestImage(64, 48));
}

// Progressive coding spreads the body over several scans, so cuts and stray markers land in a
// different decode path than baseline.
[[nodiscard]] Bytes Progressive() {
    jpeg_maker::Recipe recipe;
    recipe.progressive = true;
    return jpeg_maker::Encode(jpeg_maker::TestImage(64, 48), recipe);
}

// make builds the bytes only when a test runs, so each run gets its own copy; name becomes the
// test's name.
struct BadHeader {
    const char* name;
    std::function<Bytes()> make;
};

void PrintTo(const BadHeader& c, std::ostream* out) {
    *out << c.name;
}

class UnreadableHeaderTest : public testing::TestWithParam<BadHeader> {};

// The throw must come from FromBytes itself, not from a later draw.
TEST_P(UnreadableHeaderTest, FailsAtLoad) {
    const Bytes bytes = GetParam().make();
    EXPECT_THROW((void)JpegPicture::FromBytes(bytes), PictureError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableHeaderTest,
    testing::Values(BadHeader{"NotAJpeg", [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; }},
                    BadHeader{"OnlyTheStartMarker",
                              [] {
                                  // The start marker alone: a header with nothing after it.
                                  return Bytes{0xFF, 0xD8};
                              }},
                    BadHeader{"CommentRunsPastTheEnd", [] { return jpeg_kit::WithComment(Baseline(), 60000); }},
                    BadHeader{"FrameLengthTooShort",
                              [] {
                                  Bytes b = Baseline();
                                  // A frame header holds at least 8 bytes of fixed fields under
                                  // the JPEG standard, so a declared length of 5 cannot hold them.
                                  jpeg_kit::SetFrameLength(b, 5);
                                  return b;
                              }},
                    BadHeader{"ZeroHeight",
                              [] {
                                  Bytes b = Baseline();
                                  // A zero side must be refused at load rather than left for the
                                  // draw to find.
                                  jpeg_kit::SetSize(b, 64, 0);
                                  return b;
                              }},
                    BadHeader{"ZeroWidth",
                              [] {
                                  Bytes b = Baseline();
                                  jpeg_kit::SetSize(b, 0, 48);
                                  return b;
                              }},
                    BadHeader{"TwoHundredFiftyFiveComponents",
                              [] { return jpeg_kit::WithComponents(Baseline(), 255); }},
                    BadHeader{"TwelveBit",
                              [] {
                                  Bytes b = Baseline();
                                  // 12-bit samples; MessageSaysWhatIsWrong checks that the error
                                  // names this precision.
                                  jpeg_kit::SetPrecision(b, 12);
                                  return b;
                              }},
                    BadHeader{"Lossless",
                              [] {
                                  Bytes b = Baseline();
                                  // 0xC3 is the JPEG standard's start-of-frame code for lossless
                                  // coding.
                                  jpeg_kit::SetFrameCode(b, 0xC3);
                                  return b;
                              }},
                    // libjpeg reads this header happily but has no RGB for two unnamed components.
                    BadHeader{"TwoComponents",
                              [] {
                                  // Encode writes only red and green for this colour, giving two
                                  // components with no colour meaning.
                                  jpeg_maker::Recipe recipe;
                                  recipe.colour = jpeg_maker::Colour::Unknown2;
                                  return jpeg_maker::Encode(jpeg_maker::TestImage(16, 16), recipe);
                              }}),
    [](const testing::TestParamInfo<BadHeader>& info) { return std::string(info.param.name); });

// Cuts stop one byte short of the body start, because a cut exactly there keeps the whole header
// and loads, as CutJustAfterScanHeader shows.
TEST(UnreadableHeaderTest, EveryCutBeforeTheBodyFailsAtLoad) {
    for (const Bytes& whole : {Baseline(), Progressive()}) {
        const std::size_t body = jpeg_kit::BodyStart(whole);
        for (std::size_t size = 1; size < body; ++size) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW((void)JpegPicture::FromBytes(cut), PictureError) << "cut at " << size;
        }
    }
}

// The message must say which header field failed, not just that loading failed.
TEST(UnreadableHeaderTest, MessageSaysWhatIsWrong) {
    Bytes twelve = Baseline();
    jpeg_kit::SetPrecision(twelve, 12);
    try {
        (void)JpegPicture::FromBytes(twelve);
        FAIL() << "a 12-bit picture loaded";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("precision 12"), std::string::npos) << error.what();
    }
}

struct DamagedBody {
    const char* name;
    std::function<Bytes()> make;
};

void PrintTo(const DamagedBody& c, std::ostream* out) {
    *out << c.name;
}

class DamagedBodyTest : public testing::TestWithParam<DamagedBody> {};

// The draws use full size, a reduced size, then full size again. The repeat fails only if the
// earlier failed draws left no decode behind that a later draw could reuse.
TEST_P(DamagedBodyTest, LoadsButFailsEveryDraw) {
    const Bytes bytes = GetParam().make();
    const auto picture = JpegPicture::FromBytes(bytes);
    EXPECT_EQ(picture->size(), QSize(64, 48));
    for (const QSize target : {QSize(64, 48), QSize(20, 15), QSize(64, 48)}) {
        EXPECT_THROW((void)picture->Scaled(target), PictureError) << target.width();
    }
}

// size must not exceed whole.size(); the result holds the first size bytes.
[[nodiscard]] Bytes Cut(const Bytes& whole, std::size_t size) {
    return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
}

[[nodiscard]] Bytes WithEndMarkerMidway(Bytes whole) {
    // Halfway through the entropy data. For example, a body start of 600 in 2000 bytes gives 1300.
    // The end marker FF D9 then overwrites bytes 1300 and 1301.
    const std::size_t at = (jpeg_kit::BodyStart(whole) + whole.size()) / 2;
    whole.at(at) = 0xFF;
    whole.at(at + 1) = 0xD9;
    return whole;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBodyTest,
    testing::Values(DamagedBody{"CutJustAfterScanHeader",
                                [] {
                                    const Bytes b = Baseline();
                                    // Keeps every header byte, including the scan header, but no
                                    // entropy data at all.
                                    return Cut(b, jpeg_kit::BodyStart(b));
                                }},
                    DamagedBody{"CutMidway",
                                [] {
                                    const Bytes b = Baseline();
                                    return Cut(b, b.size() / 2);
                                }},
                    DamagedBody{"CutBeforeEndMarker",
                                [] {
                                    const Bytes b = Baseline();
                                    // Drops the end marker and the last bytes of the scan, while
                                    // the header stays whole.
                                    return Cut(b, b.size() - 40);
                                }},
                    DamagedBody{"ProgressiveCutMidway",
                                [] {
                                    const Bytes b = Progressive();
                                    return Cut(b, b.size() / 2);
                                }},
                    DamagedBody{"MarkerInsideTheScan", [] { return WithEndMarkerMidway(Baseline()); }},
                    DamagedBody{"ProgressiveMarkerInsideAScan", [] { return WithEndMarkerMidway(Progressive()); }}),
    [](const testing::TestParamInfo<DamagedBody>& info) { return std::string(info.param.name); });

}  // namespace
