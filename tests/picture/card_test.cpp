#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <QFontMetrics>
#include <QRect>

#include "picture/card.h"
#include "picture/card_font.h"

namespace {

struct CardCase {
    const char* text;
    int expected_x;  // W div 2 - (L div 2) * 36 at 831 x 612
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.text;
}

class CardTest : public testing::TestWithParam<CardCase> {};

[[nodiscard]] int Luma(QRgb rgb) {
    return qGray(rgb);
}

TEST_P(CardTest, WhiteTextOnBlackAtTheComputedCorner) {
    const QString text = QString::fromUtf8(GetParam().text);
    const QImage card = MakeCard(831, 612, text);
    ASSERT_EQ(card.size(), QSize(831, 612));
    ASSERT_EQ(card.format(), QImage::Format_RGB32);

    const int x = GetParam().expected_x;
    const int y = 612 / 2 - 18;
    const QFontMetrics metrics(CardFont(), &card);
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());

    int ink_left = card.width();
    int ink_top = card.height();
    int white = 0;
    for (int py = 0; py < card.height(); ++py) {
        for (int px = 0; px < card.width(); ++px) {
            const QRgb pixel = card.pixel(px, py);
            if (!box.contains(px, py)) {
                ASSERT_EQ(pixel, qRgb(0, 0, 0)) << "ink outside the text box at " << px << "," << py;
                continue;
            }
            // Antialiased ink is gray; it must never be tinted.
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
            if (Luma(pixel) > 128) {
                ink_left = std::min(ink_left, px);
                ink_top = std::min(ink_top, py);
            }
            white += Luma(pixel) == 255;
        }
    }
    EXPECT_GT(white, 500) << "the text is missing or has no full-white strokes";
    // Glyphs sit a little inside their cell: the first ink is near the corner, below the
    // top of the line by at most the gap above a CJK glyph.
    EXPECT_GE(ink_left, x);
    EXPECT_LE(ink_left, x + 8);
    EXPECT_GT(ink_top, y);
    EXPECT_LE(ink_top, y + 20);
}

INSTANTIATE_TEST_SUITE_P(Texts, CardTest,
                         testing::Values(CardCase{"クリックすると始まります", 415 - 216},
                                         CardCase{"終わりました", 415 - 108}));

}  // namespace
