#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <QImage>
#include <QTest>

#include "jpeg_maker.h"
#include "picture/fit.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_worker.h"
#include "show/step_plan.h"
#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

const QSize kOwn(1600, 1200);

/// Fine detail everywhere: a one-pixel checkerboard over colour ramps, so that any picture
/// drawn softer than its fit differs from the fresh decode in almost every pixel.
QImage FineDetail(int seed) {
    QImage image(kOwn, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int lift = (x + y) % 2 == 0 ? 0 : 150;
            row[x] = qRgb((x / 8 + seed * 40) % 100 + lift, (y / 6) % 100 + lift, (x + y) / 30 % 100 + lift);
        }
    }
    return image;
}

enum class Change {
    ResizeOnStartCard,
    FullScreenOnStartCard,
    ResizeWithAPictureShown,
    ClickRightAfterResize,
};

struct Case {
    const char* name;
    Change change;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class AreaChangeTest : public WindowsTest, public ::testing::WithParamInterface<Case> {
protected:
    void StartShow() {
        for (int i = 0; i < 3; ++i) {
            const jpeg_maker::Bytes bytes = jpeg_maker::Encode(FineDetail(i));
            std::ofstream out(Dir() / ("p" + std::to_string(i) + ".jpg"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        ChooseAndScan(Dir());
        Click(Button(2));
        ASSERT_EQ(ShowState().SlidePos, 0);
    }

    /// The pixels the fit needs in the area as it is now.
    [[nodiscard]] QSize Target() {
        const FitRect fit = FitPicture(kOwn.width(), kOwn.height(), Image1().width(), Image1().height());
        const qreal ratio = Image1().devicePixelRatioF();
        return {qRound(fit.width * ratio), qRound(fit.height * ratio)};
    }

    /// Waits until the worker holds the next picture decoded for the area as it is now.
    void WaitForDecodeAtThisSize() {
        const fs::path next = *NextPicturePath(ShowState());
        ASSERT_TRUE(Eventually([&] { return Form1().Controller().Worker().ReadyImageFor(next).size() == Target(); }))
            << "decoded at " << Form1().Controller().Worker().ReadyImageFor(next).width() << " wide for "
            << Target().width();
    }

    void Resize() {
        const QSize before = Image1().size();
        Form1().resize(1400, 1150);
        ASSERT_TRUE(Eventually([&] { return Image1().size() != before; }));
    }

    /// Steps on and checks that the very first paint of the new picture is what a fresh
    /// decode of its file at the area's size gives.
    void StepAndExpectFreshDecode() {
        const fs::path next = *NextPicturePath(ShowState());
        ClickImage1();
        const QImage painted = Image1().PaintedImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = JpegPicture::Load(next)->Scaled(Target());
        ASSERT_EQ(painted.size(), fresh.size());
        EXPECT_LT(jpeg_maker::MeanError(painted, fresh), 0.5);
        EXPECT_TRUE(recorder_.reports.isEmpty());
    }
};

TEST_P(AreaChangeTest, TheFirstPaintOfTheNextPictureIsAFreshDecodeAtTheNewSize) {
    StartShow();
    const Change change = GetParam().change;
    if (change == Change::ResizeWithAPictureShown) {
        WaitForDecodeAtThisSize();
        ClickImage1();
        ASSERT_EQ(ShowState().SlidePos, 1);
    }
    // Decoded for the designed size first, as a fresh show does.
    WaitForDecodeAtThisSize();
    const std::uint64_t taken = Form1().Controller().Worker().TakenCount();

    switch (change) {
    case Change::ResizeOnStartCard:
    case Change::ResizeWithAPictureShown:
        Resize();
        WaitForDecodeAtThisSize();
        break;
    case Change::FullScreenOnStartCard:
        QTest::keyClick(&Form1(), Qt::Key_F5);
        ASSERT_TRUE(Eventually([&] { return Form1().isFullScreen() && Image1().geometry() == Form1().rect(); }));
        WaitForDecodeAtThisSize();
        break;
    case Change::ClickRightAfterResize:
        // Before the resize has settled: the step waits for the decode at the new size.
        Resize();
        break;
    }
    StepAndExpectFreshDecode();
    if (change == Change::ClickRightAfterResize) {
        // Cold: the step's load on the worker either took the decode asked for at the new size
        // or, having started first, made that very decode itself.
        EXPECT_LE(Form1().Controller().Worker().TakenCount(), taken + 1);
        return;
    }
    // The step took the worker's decode rather than make its own (after the larger decode of
    // the picture that was on screen while it was resized).
    EXPECT_EQ(Form1().Controller().Worker().TakenCount(),
              taken + (change == Change::ResizeWithAPictureShown ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(Changes, AreaChangeTest,
                         ::testing::Values(Case{"ResizeOnStartCard", Change::ResizeOnStartCard},
                                           Case{"FullScreenOnStartCard", Change::FullScreenOnStartCard},
                                           Case{"ResizeWithAPictureShown", Change::ResizeWithAPictureShown},
                                           Case{"ClickRightAfterResize", Change::ClickRightAfterResize}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
