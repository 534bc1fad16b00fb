#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "jpeg_maker.h"
#include "picture/picture_worker.h"
#include "show/step_plan.h"
#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

const QColor kColours[] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};
const QPoint kCentre(415, 306);

class WindowPrefetchTest : public WindowsTest {
protected:
    /// Writes `count` solid portrait pictures in distinct colours, scans and starts a show.
    void StartWithPictures(int count) {
        for (int i = 0; i < count; ++i) {
            WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), QSize(600, 800), kColours[i]);
        }
        ChooseAndScan(Dir());
        ASSERT_EQ(ShowState().SlideCount, count);
        Click(Button(2));
        ASSERT_EQ(ShowState().SlidePos, 0);
    }

    [[nodiscard]] const fs::path& Next() {
        const fs::path* next = NextPicturePath(ShowState());
        EXPECT_NE(next, nullptr);
        return *next;
    }

    /// Waits until the worker has decoded the next step's picture.
    void WaitForPrefetch() {
        const fs::path next = Next();
        ASSERT_TRUE(Eventually([&] { return Form1().Controller().Worker().HasAheadFor(next); }));
    }

    [[nodiscard]] QColor ColourOf(const fs::path& path) {
        return kColours[std::stoi(path.stem().string().substr(1))];
    }

    [[nodiscard]] std::uint64_t Taken() { return Form1().Controller().Worker().TakenCount(); }
};

TEST_F(WindowPrefetchTest, EachStepShowsThePictureDecodedAheadForIt) {
    StartWithPictures(3);
    for (int step = 0; step < 3; ++step) {
        WaitForPrefetch();
        const QColor expected = ColourOf(Next());
        ClickImage1();
        EXPECT_EQ(Taken(), static_cast<std::uint64_t>(step + 1));
        EXPECT_TRUE(Near(QColor(Shot().pixel(kCentre)), expected)) << "step " << step;
    }
    // The end card comes next: nothing is decoded for it.
    EXPECT_EQ(NextPicturePath(ShowState()), nullptr);
    ClickImage1();
    EXPECT_FALSE(ShowState().ShowRunning);
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

TEST_F(WindowPrefetchTest, AClickStepsAsTheButtonComesUpWithThePictureReadWhileItWasDown) {
    StartWithPictures(3);
    WaitForPrefetch();
    const QColor expected = ColourOf(Next());
    QTest::mousePress(&Image1(), Qt::LeftButton, {}, kCentre);
    // The worker takes the decode made ahead for the step while the button is down.
    ASSERT_TRUE(Eventually([&] { return Taken() == 1 && !Form1().Controller().Worker().Busy(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ShowState().SlidePos, 0) << "a press alone steps nothing";

    QTest::mouseRelease(&Image1(), Qt::LeftButton, {}, kCentre);
    // Stepped within the release itself: nothing is left to wait for.
    EXPECT_FALSE(Form1().Controller().StepPending());
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_TRUE(Near(QColor(Image1().PaintedImage().pixel(Image1().PaintedImage().rect().center())), expected));
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

TEST_F(WindowPrefetchTest, APressThatEndsInNoClickLetsGoOfWhatItRead) {
    StartWithPictures(3);
    WaitForPrefetch();
    const fs::path next = Next();
    QTest::mousePress(&Image1(), Qt::LeftButton, {}, kCentre);
    ASSERT_TRUE(Eventually([&] { return Taken() == 1 && !Form1().Controller().Worker().Busy(); }));
    // Let go off the area: no click.
    QTest::mouseRelease(&Image1(), Qt::LeftButton, {}, QPoint(-10, -10));
    EXPECT_EQ(ShowState().SlidePos, 0);

    // The file changes before the click that does come: the press's read must not stand in
    // for it, and the decode made ahead is made again.
    WriteSolidJpeg(next, QSize(800, 500), QColor(240, 240, 40));
    ASSERT_TRUE(Eventually([&] { return Form1().Controller().Worker().HasAheadFor(next); }));
    ClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_TRUE(Near(QColor(Shot().pixel(kCentre)), QColor(240, 240, 40)));
    EXPECT_TRUE(Near(QColor(Shot().pixel(20, 306)), QColor(240, 240, 40)));
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

TEST_F(WindowPrefetchTest, AFileReplacedAfterItsPrefetchShowsItsNewContent) {
    StartWithPictures(2);
    WaitForPrefetch();
    const fs::path next = Next();
    // Landscape now, and another colour: a stale decode would show the old portrait.
    WriteSolidJpeg(next, QSize(800, 500), QColor(240, 240, 40));
    ClickImage1();
    EXPECT_EQ(Taken(), 0u);
    const QImage shot = Shot();
    EXPECT_TRUE(Near(QColor(shot.pixel(kCentre)), QColor(240, 240, 40)));
    // 800 x 500 fills the whole width; the old portrait left the sides empty.
    EXPECT_TRUE(Near(QColor(shot.pixel(20, 306)), QColor(240, 240, 40)));
    EXPECT_EQ(ShowState().SlidePos, 1);
}

TEST_F(WindowPrefetchTest, AFileDeletedAfterItsPrefetchFailsItsStep) {
    StartWithPictures(2);
    WaitForPrefetch();
    ASSERT_TRUE(fs::remove(Next()));
    for (int click = 0; click < 2; ++click) {
        ClickImage1();
        EXPECT_FALSE(Image1().HasPicture());
        EXPECT_EQ(ShowState().SlidePos, 0);
    }
    EXPECT_EQ(QColor(Shot().pixel(kCentre)), WindowColour());
    EXPECT_EQ(Taken(), 0u);
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

TEST_F(WindowPrefetchTest, ADamagedPictureDecodedAheadIsReportedOnceAtItsStep) {
    QByteArray bytes = SolidJpegBytes(QSize(600, 800), kColours[0]);
    bytes.truncate(bytes.size() * 2 / 3);
    {
        QFile file(QString::fromStdString((Dir() / "p0.jpg").string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    ChooseAndScan(Dir());
    Click(Button(2));
    WaitForPrefetch();
    // The worker met the damage first; nothing is said until the step draws it.
    EXPECT_TRUE(recorder_.reports.isEmpty());

    ClickImage1();
    EXPECT_EQ(Taken(), 1u);
    EXPECT_EQ(ShowState().SlidePos, 1);
    ASSERT_TRUE(Eventually([&] { return recorder_.reports.size() == 1; }));
    Image1().repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder_.reports.size(), 1);
    EXPECT_FALSE(Image1().HasPicture());
}

TEST_F(WindowPrefetchTest, AnAreaThatOutgrowsTheDecodeGetsALargerOneFromTheWorker) {
    struct Case {
        const char* what;
        bool replaced;
    };
    for (const Case c : {Case{"file unchanged", false}, Case{"file replaced meanwhile", true}}) {
        SCOPED_TRACE(c.what);
        ClickImage1();  // ends any earlier round's show
        StartWithPictures(2);
        WaitForPrefetch();
        const fs::path shown = Next();
        const QColor colour = ColourOf(shown);
        ClickImage1();
        const std::uint64_t taken = Taken();
        if (c.replaced) WriteSolidJpeg(shown, QSize(600, 800), QColor(240, 240, 40));

        // 600 x 800 was decoded at 7/8 for 459 x 612; a 1400 x 1300 window needs more.
        Form1().resize(1400, 1300);
        ASSERT_TRUE(Eventually([&] { return Image1().height() > 1000; }));
        Image1().repaint();
        // Meanwhile the old pixels, scaled, are on screen.
        EXPECT_TRUE(Image1().HasPicture());
        EXPECT_TRUE(Near(QColor(Shot().pixel(Image1().width() / 2, Image1().height() / 2)), colour));
        if (c.replaced) {
            // Not this version of the file: its decode is not taken; the pixels at hand stay.
            ASSERT_TRUE(Eventually([&] {
                return !Form1().Controller().Worker().HasAheadFor(shown) &&
                       Form1().Controller().Worker().HasAheadFor(Next());
            }));
            EXPECT_EQ(Taken(), taken);
        } else {
            ASSERT_TRUE(Eventually([&] { return Taken() == taken + 1; }));
        }
        EXPECT_TRUE(Near(QColor(Shot().pixel(Image1().width() / 2, Image1().height() / 2)), colour));
        // Then the worker goes on to the next step.
        WaitForPrefetch();
        EXPECT_TRUE(recorder_.reports.isEmpty());
        Form1().resize(Form1().sizeHint());
        ASSERT_TRUE(Eventually([&] { return Image1().size() == QSize(831, 612); }));
        ClickImage1();
    }
}

TEST_F(WindowPrefetchTest, RestartRescanAndCloseWhileDecodingAheadAreClean) {
    // Big enough that the worker is still busy when the next thing happens.
    jpeg_maker::Recipe progressive;
    progressive.progressive = true;
    const jpeg_maker::Bytes big = jpeg_maker::Encode(jpeg_maker::TestImage(2400, 1800), progressive);
    for (int i = 0; i < 3; ++i) {
        std::ofstream out(Dir() / ("p" + std::to_string(i) + ".jpg"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
    }
    ChooseAndScan(Dir());
    Click(Button(2));
    // Restart from the menu with the first decode under way, then rescan.
    MenuAction("Action1").trigger();
    Click(Button(2));
    MenuAction("Action1").trigger();
    ChooseAndScan(Dir());
    EXPECT_EQ(ShowState().SlidePos, -1);
    ClickImage1();
    ASSERT_EQ(ShowState().SlidePos, 0);
    for (int step = 0; step < 3; ++step) {
        ClickImage1();
        EXPECT_TRUE(Image1().HasPicture());
        EXPECT_EQ(ShowState().SlidePos, step + 1);
    }
    ClickImage1();
    EXPECT_FALSE(ShowState().ShowRunning);
    EXPECT_TRUE(recorder_.reports.isEmpty());

    // A show closed with a decode in progress: the window's end joins the worker.
    Click(Button(2));
    Form1().close();
}

}  // namespace
