#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "picture/fit.h"
#include "picture/picture_worker.h"
#include "presenter/presenter_window.h"
#include "quiz/reveal_control.h"
#include "quiz/reveal_names.h"
#include "show/step_roles.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

/// Writes a picture of 2-pixel grains of every brightness: each stage of a reveal (a detail,
/// tiles, blocks, a blur) looks unlike the whole, and its detail is lost in a fit but not in
/// a decode from the file.
void WriteGrainJpeg(const fs::path& path, QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(seed + 1);
    for (int y = 0; y < size.height(); y += 2) {
        for (int x = 0; x < size.width(); x += 2) {
            state = state * 1664525u + 1013904223u;
            const int v = static_cast<int>(state >> 24);
            const QRgb grain = qRgb(v, 255 - v, (v * 7) & 255);
            for (int dy = 0; dy < 2 && y + dy < size.height(); ++dy)
                for (int dx = 0; dx < 2 && x + dx < size.width(); ++dx) image.setPixel(x + dx, y + dy, grain);
        }
    }
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPG", 95));
}

/// The mean difference per channel between two images of one size; large when unlike.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); row += 3) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); i += 3) {
            sum += std::abs(qRed(p[i]) - qRed(q[i])) + std::abs(qGreen(p[i]) - qGreen(q[i])) +
                   std::abs(qBlue(p[i]) - qBlue(q[i]));
        }
    }
    return sum / (3.0 * ((x.height() + 2) / 3) * ((x.width() + 2) / 3));
}

class RevealTest : public WindowsTest {
protected:
    /// A show over `pictures` grain pictures, started; the start card is on screen.
    void Start(int pictures, bool pairs, bool titled) {
        for (int i = 0; i < pictures; ++i)
            WriteGrainJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {1600, 1200}, i);
        ChooseAndScan(Dir());
        CheckBox(1).setChecked(pairs);
        CheckBox(2).setChecked(titled);
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
    }
    RevealControl& Reveals() { return Form1().Controller().Reveals(); }
    /// The stage the room sees is unlike the whole picture.
    [[nodiscard]] bool Covered(const QImage& painted) { return MeanDifference(painted, Image1().WholeImage()) > 12; }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&Form1(), key, modifiers);
        WaitForStep();
        QApplication::processEvents();
    }
};

/// Every frame the room's area paints.
struct Frames {
    explicit Frames(PictureView& area) : area_(area) {
        connection_ = QObject::connect(&area, &PictureView::painted, [this] {
            frames.push_back({area_.PaintedImage(), area_.WholeImage(), area_.Cover().Whole()});
        });
    }
    ~Frames() { QObject::disconnect(connection_); }
    struct Frame {
        QImage painted;
        QImage whole;
        bool coverWhole;
    };
    std::vector<Frame> frames;

private:
    PictureView& area_;
    QMetaObject::Connection connection_;
};

TEST_F(RevealTest, ARoundShowsEveryQuestionCoveredFromItsFirstFrameAndStageByStageThenTheShowGoesOn) {
    Start(5, true, true);  // a title and two pairs
    Key(Qt::Key_R, Qt::ShiftModifier);
    ASSERT_TRUE(Reveals().RoundOn());
    for (const RevealWay way : {RevealWay::Zoom, RevealWay::Tiles, RevealWay::Blocks, RevealWay::Blur}) {
        SCOPED_TRACE(RevealWayName(way).toStdString());
        Reveals().SetWay(way);
        ClickImage1();  // the title: never covered
        ASSERT_EQ(RoleOf(ShowState(), ShowState().SlidePos - 1).kind, StepRole::Kind::Title);
        EXPECT_FALSE(Reveals().Current().has_value());
        for (int pair = 0; pair < 2; ++pair) {
            Frames frames(Image1());
            ClickImage1();
            const std::int32_t question = ShowState().SlidePos - 1;
            ASSERT_EQ(RoleOf(ShowState(), question).kind, StepRole::Kind::Question);
            ASSERT_TRUE(Reveals().Current().has_value());
            int clicks = 0;
            while (!Reveals().Current()->Whole()) {
                ClickImage1();
                ++clicks;
                ASSERT_EQ(ShowState().SlidePos - 1, question) << "a stage is no step of the show";
            }
            EXPECT_EQ(clicks, RevealStages(way) - 1);
            QTest::qWait(30);
            ASSERT_FALSE(frames.frames.empty());
            // Every frame before the whole picture shows a stage, never the picture itself.
            bool sawWhole = false;
            for (const Frames::Frame& frame : frames.frames) {
                if (frame.painted.isNull() || frame.whole.isNull()) continue;
                const bool covered = MeanDifference(frame.painted, frame.whole) > 12;
                if (frame.coverWhole) {
                    sawWhole = true;
                    EXPECT_FALSE(covered);
                } else {
                    EXPECT_FALSE(sawWhole) << "a stage after the whole picture";
                    EXPECT_TRUE(covered) << "the whole picture before its time";
                }
            }
            EXPECT_TRUE(sawWhole);
            // The answer comes whole.
            ClickImage1();
            ASSERT_EQ(RoleOf(ShowState(), ShowState().SlidePos - 1).kind, StepRole::Kind::Answer);
            EXPECT_FALSE(Reveals().Current().has_value());
            EXPECT_FALSE(Covered(Image1().PaintedImage()));
        }
        // To the end card, and the next way from a new start.
        ClickImage1();
        ASSERT_FALSE(ShowState().ShowRunning);
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
    }
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(RevealTest, NoFrameShowsACoveredQuestionWholeWhateverTheHostDoesOnTheWay) {
    Start(5, true, true);  // a title and two pairs
    Reveals().SetWay(RevealWay::Tiles);
    Key(Qt::Key_R, Qt::ShiftModifier);
    Key(Qt::Key_P);
    PresenterWindow* view = Form1().Controller().Presenter();
    ASSERT_NE(view, nullptr);
    // Every frame the room's area paints while a reveal is short of whole.
    int looked = 0;
    int whole = 0;
    const QMetaObject::Connection watching = QObject::connect(&Image1(), &PictureView::painted, [&] {
        const std::optional<Reveal>& reveal = Reveals().Current();
        if (!reveal || reveal->Whole() || Image1().blank() != PictureView::Blank::None) return;
        ++looked;
        if (!Covered(Image1().PaintedImage())) ++whole;
    });
    ClickImage1();  // the title
    ClickImage1();  // question 1, covered
    ASSERT_TRUE(Reveals().Current().has_value());
    ClickImage1();  // its second stage
    for (const Qt::Key key : {Qt::Key_F11, Qt::Key_Escape, Qt::Key_F5, Qt::Key_Escape, Qt::Key_B, Qt::Key_B,
                              Qt::Key_W, Qt::Key_W, Qt::Key_Period, Qt::Key_Period}) {
        Key(key);
        QTest::qWait(20);
    }
    Form1().resize(Form1().size() + QSize(120, 40));
    QTest::qWait(50);
    EXPECT_EQ(Reveals().Current()->stage, 2) << "none of that is a step";
    // Back off it (through its stages) and forward onto it again: it starts covered again.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    ASSERT_EQ(RoleOf(ShowState(), ShowState().SlidePos - 1).kind, StepRole::Kind::Title);
    ClickImage1();
    ASSERT_TRUE(Reveals().Current().has_value());
    EXPECT_EQ(Reveals().Current()->stage, 1);
    // A jump to the second question from the presenter view.
    QTest::keyClick(view, Qt::Key_2);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(Eventually([this] { return !Form1().Controller().StepPending(); }));
    QApplication::processEvents();
    ASSERT_EQ(RoleOf(ShowState(), ShowState().SlidePos - 1).number, 2);
    ASSERT_TRUE(Reveals().Current().has_value());
    QTest::qWait(50);
    QObject::disconnect(watching);
    EXPECT_GT(looked, 5);
    EXPECT_EQ(whole, 0) << "of " << looked << " frames of a covered question";
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(RevealTest, EveryStageOfARoundIsMadeOnTheWorkerBeforeItsClick) {
    Start(4, false, false);
    Key(Qt::Key_R, Qt::ShiftModifier);
    PictureWorker& worker = Form1().Controller().Worker();
    // The decode ahead starts a moment after a step's paint, and a stage is asked for once its
    // news is in: settled means all of that has come and gone.
    auto settled = [&] {
        QTest::qWait(60);
        for (int pass = 0; pass < 2; ++pass) {
            if (!Eventually([&] { return !worker.Busy() && !worker.StagesToCome() && !worker.AheadToCome(); }))
                return false;
            QApplication::processEvents();
        }
        return true;
    };
    for (const RevealWay way : {RevealWay::Blur, RevealWay::Zoom, RevealWay::Tiles, RevealWay::Blocks}) {
        SCOPED_TRACE(RevealWayName(way).toStdString());
        Reveals().SetWay(way);
        // The next question's first stage is made from its decode ahead, before the click.
        ASSERT_TRUE(settled());
        QApplication::processEvents();
        ASSERT_TRUE(settled());
        const std::uint64_t before = Image1().StagesMadeHere();
        ClickImage1();
        ASSERT_TRUE(Reveals().Current().has_value());
        while (!Reveals().Current()->Whole()) {
            // What the stage on screen asks for once painted, made before the next click.
            QApplication::processEvents();
            ASSERT_TRUE(settled());
            QApplication::processEvents();
            ClickImage1();
        }
        EXPECT_EQ(Image1().StagesMadeHere(), before) << "a stage was made on the window's thread";
    }
}

TEST_F(RevealTest, AZoomNotMadeAheadComesSharpWithItsStepFromTheFirstFrame) {
    Start(5, false, false);
    Reveals().SetWay(RevealWay::Zoom);
    Key(Qt::Key_R, Qt::ShiftModifier);
    Key(Qt::Key_P);
    PresenterWindow* view = Form1().Controller().Presenter();
    ASSERT_NE(view, nullptr);
    PictureWorker& worker = Form1().Controller().Worker();
    ASSERT_TRUE(Eventually([&] { return !worker.Busy() && !worker.StagesToCome() && !worker.AheadToCome(); }));
    // Only the next question's first stage is made ahead: a jump to the fourth, and back to
    // the second, find none, and the step's own read makes it.
    const std::uint64_t before = Image1().StagesMadeHere();
    for (const Qt::Key number : {Qt::Key_4, Qt::Key_2}) {
        QTest::keyClick(view, number);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(Eventually([this] { return !Form1().Controller().StepPending(); }));
        QApplication::processEvents();
        ASSERT_TRUE(Reveals().Current().has_value());
        EXPECT_EQ(Image1().Cover().factor, 8);
        EXPECT_EQ(Image1().StagesMadeHere(), before) << "the zoom was enlarged from the fit first";
    }
}

TEST_F(RevealTest, TheWorkerStartsOnTheNextStageOnlyOnceTheStageClickedToIsPainted) {
    Start(2, false, false);
    ClickImage1();
    PictureWorker& worker = Form1().Controller().Worker();
    auto idle = [&] { return !worker.Busy() && !worker.StagesToCome() && !worker.AheadToCome(); };
    // The zoom's next stage is a decode from the file, the blur's a pass over the fit: either
    // would take a processor from the click's own paint and the display server drawing it.
    for (const RevealWay way : {RevealWay::Zoom, RevealWay::Blur}) {
        SCOPED_TRACE(RevealWayName(way).toStdString());
        Reveals().SetWay(way);
        Key(Qt::Key_R);
        QTest::qWait(60);
        ASSERT_TRUE(Eventually(idle));
        const std::uint64_t before = Image1().StagesMadeHere();
        bool painted = false;
        bool idleAtPaint = false;
        const QMetaObject::Connection watching = QObject::connect(&Image1(), &PictureView::painted, [&] {
            if (std::exchange(painted, true)) return;
            idleAtPaint = idle();
        });
        ClickImage1();
        ASSERT_TRUE(Eventually([&] { return painted; }));
        QObject::disconnect(watching);
        EXPECT_TRUE(idleAtPaint) << "the worker was at the next stage before this one was painted";
        // And the next stage is still made on the worker before its click.
        QTest::qWait(60);
        ASSERT_TRUE(Eventually(idle));
        ClickImage1();
        EXPECT_EQ(Image1().StagesMadeHere(), before) << "a stage was made on the window's thread";
        Key(Qt::Key_R);
        ASSERT_TRUE(Reveals().Current()->Whole());
    }
}

TEST_F(RevealTest, BackGoesThroughTheStagesAndRShowsThePictureWholeOrCoversItAgain) {
    Start(3, false, false);
    ClickImage1();
    ClickImage1();
    ASSERT_EQ(ShowState().SlidePos, 2);
    Reveals().SetWay(RevealWay::Blocks);
    Key(Qt::Key_R);
    ASSERT_TRUE(Reveals().Current().has_value());
    EXPECT_EQ(Reveals().Current()->stage, 1);
    EXPECT_TRUE(Eventually([&] { return Covered(Image1().PaintedImage()); }));
    ClickImage1();
    ClickImage1();
    EXPECT_EQ(Reveals().Current()->stage, 3);
    EXPECT_EQ(Reveals().StageName(), QStringLiteral("モザイク 3 / 6"));
    Key(Qt::Key_Left);
    EXPECT_EQ(Reveals().Current()->stage, 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(Reveals().Current()->stage, 1);
    EXPECT_EQ(ShowState().SlidePos, 2);
    // From the first stage, back is the show's.
    Key(Qt::Key_Left);
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_FALSE(Reveals().Current().has_value()) << "a picture left behind is not covered when it comes back";

    ClickImage1();
    Key(Qt::Key_R);
    ClickImage1();
    Key(Qt::Key_R);
    ASSERT_TRUE(Reveals().Current()->Whole());
    EXPECT_FALSE(Covered(Image1().PaintedImage()));
    Key(Qt::Key_R);
    EXPECT_EQ(Reveals().Current()->stage, 1) << "R on the whole picture covers it again";
    // R on a card does nothing.
    ClickImage1();  // whole is at stage 6: the first clicks go through the stages
    while (ShowState().SlidePos == 2) ClickImage1();
    ClickImage1();
    ASSERT_FALSE(ShowState().ShowRunning);
    Key(Qt::Key_R);
    EXPECT_FALSE(Reveals().Current().has_value());
}

TEST_F(RevealTest, TheZoomIsDecodedSharpFromTheFileNotEnlargedFromTheFit) {
    Start(2, false, false);
    ClickImage1();
    Reveals().SetWay(RevealWay::Zoom);
    Key(Qt::Key_R);
    const StageRecipe recipe = Image1().Cover();
    ASSERT_EQ(recipe.kind, StageRecipe::Kind::Zoom);
    ASSERT_EQ(recipe.factor, 8);
    // Enlarged from the fit, the grains are smeared: the area asks for the file's and gets it.
    const QImage blownUp = MakeStage(recipe, Image1().WholeImage());
    ASSERT_TRUE(Eventually([&] { return MeanDifference(Image1().PaintedImage(), blownUp) > 12; }));
    // The grains' edges: sharp from the file, smeared when enlarged from the fit.
    auto steepEdges = [](const QImage& image) {
        int edges = 0;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 7) {
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
                if (std::abs(qRed(image.pixel(x, y)) - qRed(image.pixel(x + 2, y))) > 100) ++edges;
            }
        }
        return edges;
    };
    const int sharpEdges = steepEdges(Image1().PaintedImage());
    const int smearedEdges = steepEdges(blownUp);
    EXPECT_GT(sharpEdges, 2 * smearedEdges) << sharpEdges << " against " << smearedEdges;

    // The host's pane: the whole picture with the part shown marked, and the stage.
    Key(Qt::Key_P);
    ASSERT_NE(Form1().Controller().Presenter(), nullptr);
    EXPECT_FALSE(Reveals().HostImage({480, 360}).isNull());
    EXPECT_TRUE(Eventually([&] {
        const auto* question =
            Form1().Controller().Presenter()->findChild<QLabel*>(QStringLiteral("PresenterQuestion"));
        return question != nullptr && question->text().contains(QStringLiteral("ズーム 1 / 4"));
    }));

    // Before the first step the host may choose the point on the whole picture.
    auto* next = Form1().Controller().Presenter()->findChild<QLabel*>(QStringLiteral("PresenterNext"));
    ASSERT_NE(next, nullptr);
    const QSize host = Reveals().HostImage({960, 720}).size();
    const FitRect fit = FitPicture(host.width(), host.height(), next->width(), next->height());
    const QPoint chosen(fit.x + qRound(fit.width * 0.2), fit.y + qRound(fit.height * 0.3));
    QTest::mouseClick(next, Qt::LeftButton, {}, chosen);
    EXPECT_NEAR(Image1().Cover().pointX, 0.2, 0.02);
    EXPECT_NEAR(Image1().Cover().pointY, 0.3, 0.02);
    ClickImage1();
    EXPECT_EQ(Image1().Cover().factor, 4);
    QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(fit.x + fit.width / 2, fit.y + fit.height / 2));
    EXPECT_NEAR(Image1().Cover().pointX, 0.2, 0.02) << "once the room has seen a stage, the point holds";

    // In a round, a point chosen on the next picture is where the room's first sight of it is.
    Reveals().SetRound(true);
    Key(Qt::Key_R);
    ASSERT_TRUE(Reveals().Current()->Whole());
    ASSERT_TRUE(Eventually([&] {
        return !Form1().Controller().Worker().ReadyImageFor(Dir() / "p1.jpg").isNull() ||
               !Form1().Controller().Worker().ReadyImageFor(Dir() / "p0.jpg").isNull();
    }));
    Reveals().SetPoint(QPointF(0.9, 0.1));
    ClickImage1();
    ASSERT_TRUE(Reveals().Current().has_value());
    EXPECT_EQ(Image1().Cover().factor, 8);
    EXPECT_NEAR(Image1().Cover().pointX, 0.9, 0.001);
    EXPECT_NEAR(Image1().Cover().pointY, 0.1, 0.001);
}

}  // namespace
