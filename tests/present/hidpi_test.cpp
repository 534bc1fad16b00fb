// Runs with QT_SCALE_FACTOR=2: every widget has a device pixel ratio of 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "picture/card.h"
#include "picture/fit.h"
#include "show/stepper.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace {

constexpr qreal kRatio = 2.0;

/// Columns alternating black and white, one pixel each: a picture whose detail survives only
/// when it is painted pixel for pixel.
QByteArray StripesJpeg(QSize size) {
    QImage image(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) row[x] = x % 2 == 0 ? 0 : 255;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    return bytes;
}

/// Mean difference between neighbouring pixels along a row: near 255 for sharp stripes,
/// near 0 once they are blurred into grey.
double Contrast(const QImage& image, QRect span, int y) {
    double total = 0;
    for (int x = span.left(); x < span.right(); ++x)
        total += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y)));
    return total / (span.width() - 1);
}

/// The smallest rectangle holding all pixels lighter than mid-grey.
QRect Ink(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

/// How many pixels are neither black nor white: the text's soft edges.
int Edges(const QImage& image) {
    int edges = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            edges += g > 16 && g < 240;
        }
    return edges;
}

using PresentHiDpi = WindowsTest;

TEST_F(PresentHiDpi, PicturesArePaintedAtDevicePixelsInTheSameLogicalFit) {
    ASSERT_EQ(Image1().devicePixelRatioF(), kRatio);
    ASSERT_EQ(Image1().size(), QSize(831, 612));
    // Just as big as its fit in device pixels, so it needs no resampling at all.
    const QSize stored(1224, 1224);
    const FitRect fit = FitPicture(stored.width(), stored.height(), 831, 612);
    ASSERT_EQ(QSize(fit.width, fit.height) * 2, stored);
    {
        QFile file(QString::fromStdString((Dir() / "stripes.jpg").string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StripesJpeg(stored));
    }
    ChooseAndScan(Dir());
    Click(Button(2));
    ClickImage1();
    ASSERT_EQ(ShowState().SlidePos, 1);

    const QPixmap grabbed = Image1().grab();
    EXPECT_EQ(grabbed.devicePixelRatio(), kRatio);
    const QImage shot = grabbed.toImage();
    ASSERT_EQ(shot.size(), QSize(1662, 1224));
    const QRect device(fit.x * 2, fit.y * 2, fit.width * 2, fit.height * 2);
    EXPECT_GT(Contrast(shot, device.adjusted(4, 0, -4, 0), 600), 200.0) << "the stripes were blurred";
    // Window colour right up to the fit, in device pixels.
    const QColor window = WindowColour();
    EXPECT_EQ(QColor(shot.pixel(device.left() - 1, 600)), window);
    EXPECT_NE(QColor(shot.pixel(device.left() + 1, 600)), window);
    EXPECT_EQ(QColor(shot.pixel(device.right() + 1, 600)), window);
}

TEST_F(PresentHiDpi, CardsKeepTheirLogicalPlaceAndGainPixels) {
    const QString text = QString::fromStdU16String(kStartCardText);
    const QImage plain = MakeCard(831, 612, text);
    const QImage sharp = MakeCard(831, 612, text, kRatio);
    ASSERT_EQ(plain.size(), QSize(831, 612));
    ASSERT_EQ(sharp.size(), QSize(1662, 1224));
    EXPECT_EQ(sharp.devicePixelRatio(), kRatio);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(831, 612));

    const QRect plainInk = Ink(plain);
    const QRect sharpInk = Ink(sharp);
    EXPECT_NEAR(sharpInk.left(), 2 * plainInk.left(), 3);
    EXPECT_NEAR(sharpInk.top(), 2 * plainInk.top(), 3);
    EXPECT_NEAR(sharpInk.right(), 2 * plainInk.right(), 4);
    EXPECT_NEAR(sharpInk.bottom(), 2 * plainInk.bottom(), 4);
    // Drawn at four times the pixels, the glyphs' soft edges grow only with their outline
    // (about twice); a card merely enlarged would soften four times as many pixels or more.
    const QImage enlarged = plain.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(Edges(sharp), Edges(enlarged) * 3 / 4);

    // In the window: the start card in the area, text at its logical place.
    WriteSolidJpeg(Dir() / "p.jpg", {40, 30}, Qt::red);
    ChooseAndScan(Dir());
    Click(Button(2));
    const QImage grabbed = Image1().grab().toImage();
    ASSERT_EQ(grabbed.size(), QSize(1662, 1224));
    // The card is fitted to 831 x 611: its last logical row shows the window colour.
    const QImage shot = grabbed.copy(0, 0, 1662, 1222);
    const QRect shownInk = Ink(shot);
    EXPECT_NEAR(shownInk.left(), sharpInk.left(), 3);
    EXPECT_NEAR(shownInk.top(), sharpInk.top(), 3);
    EXPECT_LT(Edges(shot), Edges(enlarged) * 3 / 4);
}

TEST_F(PresentHiDpi, TheCountdownsPlateIsDrawnAtDevicePixels) {
    WriteSolidJpeg(Dir() / "p.jpg", {800, 600}, Qt::black);
    ChooseAndScan(Dir());
    Click(Button(2));
    ClickImage1();
    QTest::keyClick(&Form1(), Qt::Key_T);
    ASSERT_TRUE(Eventually([this] { return !Image1().CornerShows(PictureView::Corner::TopRight).isEmpty(); }));
    const QRect plate = Image1().CornerRect(PictureView::Corner::TopRight);
    const QImage grabbed = Image1().grab().toImage();
    ASSERT_EQ(grabbed.size(), QSize(1662, 1224));
    const QImage digits = grabbed.copy(QRect(plate.topLeft() * 2, plate.size() * 2));
    const QRect ink = Ink(digits);
    ASSERT_FALSE(ink.isEmpty());
    // The digits sit inside the plate at device pixels, and are as sharp as device pixels
    // allow: the same drawn at logical pixels and enlarged would soften far more of them.
    EXPECT_GT(ink.height(), plate.height() * 2 * 2 / 5);
    const QImage logical = digits.scaled(digits.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .scaled(digits.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(Edges(digits), Edges(logical) * 3 / 4);
    // What the presenter mirrors keeps the device pixels too.
    EXPECT_EQ(Image1().PaintedImage().size(), QSize(1662, 1224));
    EXPECT_EQ(Image1().PaintedImage().devicePixelRatio(), kRatio);
}

}  // namespace
