#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include "presenter/presenter_overview.h"
#include "presenter/presenter_window.h"
#include "show/start.h"
#include "show/step_plan.h"
#include "show/step_roles.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

const QColor kColours[] = {QColor(220, 30, 30),  QColor(30, 200, 30),  QColor(30, 30, 220), QColor(220, 220, 30),
                           QColor(30, 220, 220), QColor(220, 30, 220), QColor(120, 60, 0),  QColor(250, 250, 250)};
// The overview's own background: seen anywhere in the room's window, the room sees it.
const QColor kOverviewBackground(0x1c, 0x24, 0x30);

class OverviewTest : public WindowsTest {
protected:
    /// A show over `pictures` solid pictures, pairs or not, started, the view opened by P,
    /// the start card and the first step shown.
    void StartAndOpen(int pictures, bool pairs) {
        for (int i = 0; i < pictures; ++i)
            WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {400, 300}, kColours[i]);
        ChooseAndScan(Dir());
        CheckBox(1).setChecked(pairs);
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
        QTest::keyClick(&Form1(), Qt::Key_P);
        WaitForStep();
        ASSERT_NE(Form1().Controller().Presenter(), nullptr);
        ASSERT_TRUE(View().isVisible());
        ClickImage1();
    }
    PresenterWindow& View() { return *Form1().Controller().Presenter(); }
    PresenterOverview& Overview() { return View().Overview(); }
    /// A key pressed in the presenter view.
    void Key(Qt::Key key) { QTest::keyClick(&View(), key); }
    void WaitForJump() {
        ASSERT_TRUE(Eventually([this] { return !Form1().Controller().StepPending(); }));
        QApplication::processEvents();
    }
    QColor ColourOfStep(int step) {
        const Show& show = ShowState();
        const fs::path& path =
            show.FileList.at(static_cast<std::size_t>(show.SlideOrder.at(static_cast<std::size_t>(step))));
        return kColours[path.filename().string()[1] - '0'];
    }
    static QColor Centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }
    /// Whether the room's whole window shows any of the overview.
    bool RoomShowsTheOverview() {
        const QImage room = Form1().grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < room.height(); ++y)
            for (int x = 0; x < room.width(); ++x)
                if (QColor(room.pixel(x, y)) == kOverviewBackground) return true;
        return false;
    }
};

TEST_F(OverviewTest, OpensOnTheStepOnScreenAndJumpsStraightToTheTileChosen) {
    StartAndOpen(6, false);
    Key(Qt::Key_G);
    ASSERT_TRUE(Overview().IsOpen());
    EXPECT_TRUE(Overview().isVisible());
    ASSERT_EQ(Overview().TileCount(), 6);
    EXPECT_EQ(Overview().Highlight(), 0);
    EXPECT_EQ(Overview().TileLabel(0), QStringLiteral("1"));
    EXPECT_EQ(Overview().TileLabel(5), QStringLiteral("6"));
    EXPECT_TRUE(Eventually([this] {
        for (int t = 0; t < Overview().TileCount(); ++t)
            if (!Overview().HasThumbnail(t)) return false;
        return true;
    })) << "the thumbnails never all came";
    EXPECT_FALSE(RoomShowsTheOverview());
    EXPECT_EQ(QColor(View().grab().toImage().pixel(2, 2)), kOverviewBackground) << "not over the view";

    // Every paint of the room's area from here on.
    std::vector<QImage> painted;
    const QMetaObject::Connection recording =
        QObject::connect(&Image1(), &PictureView::painted, [&] { painted.push_back(Image1().PaintedImage()); });
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Overview().Highlight(), 3);
    EXPECT_EQ(ShowState().SlidePos, 1) << "moving the highlight is not a step";
    Key(Qt::Key_Return);
    WaitForJump();
    EXPECT_FALSE(Overview().IsOpen());
    EXPECT_EQ(ShowState().SlidePos, 4);
    ASSERT_TRUE(Eventually([&] { return !painted.empty(); }));
    QTest::qWait(50);
    QObject::disconnect(recording);
    for (const QImage& image : painted) {
        ASSERT_FALSE(image.isNull()) << "an empty area in between";
        EXPECT_TRUE(Near(Centre(image), ColourOfStep(3))) << Centre(image).name().toStdString();
    }
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(3)));
    EXPECT_EQ(View().findChild<QLabel*>(QStringLiteral("PresenterPosition"))->text(), QStringLiteral("4 / 6"));

    // Back and forward go on from there.
    Key(Qt::Key_Left);
    WaitForStep();
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(2)));
    ClickImage1();
    ClickImage1();
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(4)));

    // A click on a tile jumps too; the highlight opens on the step on screen.
    Key(Qt::Key_Tab);
    ASSERT_TRUE(Overview().IsOpen());
    EXPECT_EQ(Overview().Highlight(), 4);
    EXPECT_TRUE(Eventually([this] { return Overview().HasThumbnail(1); })) << "kept from the first opening";
    QTest::mouseClick(&Overview(), Qt::LeftButton, {}, Overview().TileRect(1).center());
    WaitForJump();
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(1)));

    // Esc and G close it, and do nothing else.
    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_G}) {
        Key(Qt::Key_G);
        ASSERT_TRUE(Overview().IsOpen());
        Key(close);
        EXPECT_FALSE(Overview().IsOpen());
        EXPECT_FALSE(Form1().isFullScreen());
        EXPECT_EQ(ShowState().SlidePos, 2);
    }
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(OverviewTest, ANumberAndEnterGoToThatQuestionAndEnterAloneStillSteps) {
    StartAndOpen(8, true);
    ASSERT_EQ(QuestionCount(ShowState()), 4);
    QLabel* digits = View().findChild<QLabel*>(QStringLiteral("PresenterDigits"));
    ASSERT_NE(digits, nullptr);
    Key(Qt::Key_3);
    Key(Qt::Key_1);
    EXPECT_EQ(View().Digits(), QStringLiteral("31"));
    EXPECT_TRUE(digits->text().contains(QStringLiteral("31")));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(View().Digits(), QStringLiteral("3"));
    EXPECT_EQ(ShowState().SlidePos, 1) << "Backspace took a digit, not a step back";

    std::vector<QImage> painted;
    const QMetaObject::Connection recording =
        QObject::connect(&Image1(), &PictureView::painted, [&] { painted.push_back(Image1().PaintedImage()); });
    Key(Qt::Key_Enter);
    WaitForJump();
    QTest::qWait(50);
    QObject::disconnect(recording);
    EXPECT_TRUE(View().Digits().isEmpty());
    EXPECT_TRUE(digits->text().isEmpty());
    const std::int32_t step = StepOfQuestion(ShowState(), 3);
    EXPECT_EQ(ShowState().SlidePos, step + 1);
    EXPECT_EQ(RoleOf(ShowState(), step).kind, StepRole::Kind::Question);
    ASSERT_FALSE(painted.empty());
    for (const QImage& image : painted) EXPECT_TRUE(Near(Centre(image), ColourOfStep(step)));

    // Without digits, Enter is the step it always was: the question's answer.
    Key(Qt::Key_Return);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, step + 2);
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(step + 1)));

    // Esc drops the digits; a question the show lacks goes nowhere.
    Key(Qt::Key_2);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(View().Digits().isEmpty());
    EXPECT_FALSE(Form1().isFullScreen());
    Key(Qt::Key_9);
    Key(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(ShowState().SlidePos, step + 2);
    // The overview labels each answer with its question's number.
    Key(Qt::Key_G);
    ASSERT_EQ(Overview().TileCount(), 8);
    EXPECT_EQ(Overview().TileLabel(4), QStringLiteral("3"));
    EXPECT_EQ(Overview().TileLabel(5), QStringLiteral("3 答"));
    EXPECT_EQ(Overview().Highlight(), step + 1);
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(OverviewTest, TheAnswersCardIsATileOfItsOwnAndAJumpThereDrawsOnlyTheCard) {
    StartAndOpen(4, true);
    // The answers at the end of the round, started as the switch will start them.
    ASSERT_TRUE(StartShow(
        ShowState(), true, false, [] { return 0; }, true));
    Form1().SlideShow();
    WaitForStep();
    ClickImage1();
    ASSERT_EQ(StepCount(ShowState()), 7);  // Q1 Q2 C Q1 A1 Q2 A2
    Key(Qt::Key_G);
    ASSERT_EQ(Overview().TileCount(), 7);
    const QStringList labels = {QStringLiteral("1"),   QStringLiteral("2"),    QStringLiteral("答え合わせ"),
                                QStringLiteral("1"),   QStringLiteral("1 答"), QStringLiteral("2"),
                                QStringLiteral("2 答")};
    for (int t = 0; t < 7; ++t) EXPECT_EQ(Overview().TileLabel(t), labels[t]) << t;
    EXPECT_FALSE(Overview().HasThumbnail(2)) << "a card has no picture";

    std::vector<QImage> painted;
    const QMetaObject::Connection recording =
        QObject::connect(&Image1(), &PictureView::painted, [&] { painted.push_back(Image1().PaintedImage()); });
    Key(Qt::Key_End);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(Overview().Highlight(), 2);
    Key(Qt::Key_Return);
    WaitForJump();
    ASSERT_TRUE(Eventually([&] { return !painted.empty(); }));
    QTest::qWait(50);
    QObject::disconnect(recording);
    EXPECT_EQ(ShowState().SlidePos, 3);
    for (const QImage& image : painted) {
        // The card: black, its white text across the middle.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 10)), QColor(Qt::black));
    }
    EXPECT_EQ(View().findChild<QLabel*>(QStringLiteral("PresenterPosition"))->text(), QStringLiteral("2 / 6"));
    ClickImage1();
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(3)));
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(OverviewTest, ThumbnailsAreMadeAgainWhenTheTilesGrowAndNeverWhenTheyShrink) {
    // 4:3 pictures in 132 x 80 tiles at the designed size: 106 x 80.
    StartAndOpen(3, false);
    const auto allOfHeight = [this](int height) {
        for (int t = 0; t < Overview().TileCount(); ++t)
            if (Overview().Thumbnail(t).height() != height) return false;
        return true;
    };
    Key(Qt::Key_G);
    ASSERT_TRUE(Eventually([&] { return allOfHeight(80); })) << Overview().Thumbnail(0).height();

    // The view grows (full screen) with the overview open: twice the size, made again.
    View().resize(1440, 840);
    ASSERT_TRUE(Eventually([&] { return allOfHeight(160); })) << Overview().Thumbnail(0).height();
    EXPECT_EQ(Overview().Thumbnail(0).width(), 213);

    // Opened at the small size again: the larger ones at once, drawn smaller.
    Key(Qt::Key_G);
    View().resize(720, 420);
    ASSERT_TRUE(Eventually([this] { return View().width() == 720; }));
    Key(Qt::Key_G);
    EXPECT_TRUE(allOfHeight(160)) << Overview().Thumbnail(0).height();
    QTest::qWait(100);
    EXPECT_TRUE(allOfHeight(160)) << "made again smaller";

    // Opened after the view grew further: those made stand in until the larger ones come.
    Key(Qt::Key_G);
    View().resize(2160, 1260);
    ASSERT_TRUE(Eventually([this] { return View().width() == 2160; }));
    Key(Qt::Key_G);
    for (int t = 0; t < Overview().TileCount(); ++t) EXPECT_TRUE(Overview().HasThumbnail(t)) << t;
    ASSERT_TRUE(Eventually([&] { return allOfHeight(240); })) << Overview().Thumbnail(0).height();
    EXPECT_FALSE(RoomShowsTheOverview());
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(OverviewTest, ThePicturesWindowReachesTheViewInSightAndAViewOutOfSightTakesNone) {
    StartAndOpen(6, false);
    // Where the keyboard is makes no difference while the view is in sight: the remote's
    // window opens and walks the overview, and types a question's number.
    QTest::keyClick(&Form1(), Qt::Key_G);
    ASSERT_TRUE(Overview().IsOpen());
    QTest::keyClick(&Form1(), Qt::Key_Right);
    EXPECT_EQ(Overview().Highlight(), 1);
    EXPECT_EQ(ShowState().SlidePos, 1) << "the arrow walked the overview, not the show";
    QTest::keyClick(&Form1(), Qt::Key_Tab);
    EXPECT_FALSE(Overview().IsOpen());
    QTest::keyClick(&Form1(), Qt::Key_3);
    EXPECT_EQ(View().Digits(), QStringLiteral("3"));
    QTest::keyClick(&Form1(), Qt::Key_Enter);
    WaitForJump();
    EXPECT_TRUE(View().Digits().isEmpty());
    EXPECT_EQ(ShowState().SlidePos, 3);
    EXPECT_TRUE(Eventually([this] { return Near(Centre(Shot()), ColourOfStep(2)); }));
    EXPECT_FALSE(RoomShowsTheOverview());
    QTest::keyClick(&Form1(), Qt::Key_Left);
    WaitForJump();
    ASSERT_EQ(ShowState().SlidePos, 2);
    ASSERT_TRUE(Eventually([this] { return Near(Centre(Shot()), ColourOfStep(1)); }));
    QTest::keyClick(&Form1(), Qt::Key_Left);
    WaitForJump();
    ASSERT_EQ(ShowState().SlidePos, 1);
    ASSERT_TRUE(Eventually([this] { return Near(Centre(Shot()), ColourOfStep(0)); }));

    // Open in the view, then the room goes full screen on the one screen: the view makes way
    // and takes its overview and digits with it.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    Key(Qt::Key_4);
    Key(Qt::Key_G);
    ASSERT_TRUE(Overview().IsOpen());
    QTest::keyClick(&Form1(), Qt::Key_F5);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen() && !View().isVisible(); }));
    EXPECT_FALSE(Overview().IsOpen());
    EXPECT_TRUE(View().Digits().isEmpty());
    for (const Qt::Key key : {Qt::Key_G, Qt::Key_Tab, Qt::Key_5}) QTest::keyClick(&Form1(), key);
    QTest::qWait(50);
    EXPECT_FALSE(Overview().IsOpen());
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_FALSE(RoomShowsTheOverview());
    EXPECT_TRUE(Near(Centre(Shot()), ColourOfStep(0)));
}

}  // namespace
