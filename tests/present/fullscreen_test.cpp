/*
 * Checks how Form1 enters and leaves full screen with one portrait picture showing: F11 toggles,
 * F5 and Shift+F5 only enter, and Escape only leaves. ShowOnePicture scans a single 600x800 red
 * JPEG, clicks Button(2) and then Image1 to reach slide 1. ExpectFitted compares a grab of Image1
 * with FitPicture's rectangle for the area's current size. Other tests check that the idle cursor
 * hides over Image1 only in full screen, and that stepping past the last picture brings Form2
 * above the full-screen Form1 as its child window.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

#include "desktop/idle_cursor.h"
#include "picture/fit.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace {

const QColor kRed(220, 30, 30);

class PresentFullScreen : public WindowsTest {
protected:
    void ShowOnePicture() {
        WriteSolidJpeg(Dir() / "p0.jpg", {600, 800}, kRed);
        ChooseAndScan(Dir());
        Click(Button(2));
        ClickImage1();
        ASSERT_EQ(ShowState().SlidePos, 1);
    }

    /// The portrait picture fills its fit in the area as it is now, and nothing beside it.
    void ExpectFitted() {
        const QImage shot = Shot();
        // The grab must match Image1's size so fit coordinates index it directly.
        ASSERT_EQ(shot.size(), Image1().size());
        const FitRect fit = FitPicture(600, 800, Image1().width(), Image1().height());
        // Probes the fit's middle row two pixels inside each edge, clear of blended border pixels;
        // with fit.x 100 and width 459 it samples x 102 and 556.
        const int y = fit.y + fit.height / 2;
        EXPECT_TRUE(Near(shot.pixel(fit.x + 2, y), kRed));
        EXPECT_TRUE(Near(shot.pixel(fit.x + fit.width - 3, y), kRed));
        EXPECT_TRUE(Near(shot.pixel(fit.x + fit.width / 2, fit.y + fit.height - 2), kRed));
        // When the fit touches the left edge there is no margin to check; otherwise the pixels two
        // left of the fit and two right of its last column must be window colour.
        if (fit.x >= 2) {
            EXPECT_EQ(QColor(shot.pixel(fit.x - 2, y)), WindowColour());
            EXPECT_EQ(QColor(shot.pixel(fit.x + fit.width + 1, y)), WindowColour());
        }
    }
};

TEST_F(PresentFullScreen, F11TogglesEscLeaves) {
    ShowOnePicture();
    const QSize designed = Image1().size();
    // The picture area's designed size in the window, restored on each exit.
    ASSERT_EQ(designed, QSize(831, 612));

    // Two rounds, each entering by F11 and leaving first by F11, then by Escape.
    for (const Qt::Key leave : {Qt::Key_F11, Qt::Key_Escape}) {
        QTest::keyClick(&Form1(), Qt::Key_F11);
        ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
        EXPECT_TRUE(Form1().menuBar()->isHidden());
        // Image1 must fill the full-screen window, so the fit is checked at a new size.
        ASSERT_TRUE(Eventually([this] { return Image1().geometry() == Form1().rect(); }));
        EXPECT_NE(Image1().size(), designed);
        ExpectFitted();
        EXPECT_EQ(ShowState().SlidePos, 1) << "toggling is no step";

        QTest::keyClick(&Form1(), leave);
        ASSERT_TRUE(Eventually([this] { return !Form1().isFullScreen(); }));
        EXPECT_FALSE(Form1().menuBar()->isHidden());
        // Leaving must restore exactly the designed size.
        ASSERT_TRUE(Eventually([&] { return Image1().size() == designed; }));
        ExpectFitted();
    }
    // Escape outside fullscreen does nothing.
    QTest::keyClick(&Form1(), Qt::Key_Escape);
    EXPECT_FALSE(Form1().isFullScreen());
    EXPECT_EQ(ShowState().SlidePos, 1);
}

TEST_F(PresentFullScreen, F5AndShiftF5EnterAndStay) {
    ShowOnePicture();
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QTest::keyClick(&Form1(), Qt::Key_F5, modifiers);
        ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
        ExpectFitted();
        // A remote's button pressed twice must not drop the room back to the desktop.
        QTest::keyClick(&Form1(), Qt::Key_F5, modifiers);
        // Lets a queued state change land before the check, since Eventually would wait on a
        // change that must not happen.
        QCoreApplication::processEvents();
        EXPECT_TRUE(Form1().isFullScreen());
        QTest::keyClick(&Form1(), Qt::Key_Escape);
        ASSERT_TRUE(Eventually([this] { return !Form1().isFullScreen(); }));
        EXPECT_EQ(ShowState().SlidePos, 1);
    }
}

TEST_F(PresentFullScreen, TheCursorHidesOverTheRestingAreaOnlyInFullScreen) {
    ShowOnePicture();
    // A 50 ms idle time keeps the later 200 ms waits well past it.
    Form1().Cursor().SetIdleTime(std::chrono::milliseconds(50));
    // Sends the move straight to Image1 with the matching global position.
    const auto move = [this](QPoint to) {
        QMouseEvent event(QEvent::MouseMove, to, Image1().mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&Image1(), &event);
    };
    const auto shape = [this] { return Image1().cursor().shape(); };

    // Windowed: the mouse may rest as long as it likes.
    move({100, 100});
    // Four times the idle time, yet the arrow must stay while windowed.
    QTest::qWait(200);
    EXPECT_EQ(shape(), Qt::ArrowCursor);

    QTest::keyClick(&Form1(), Qt::Key_F11);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
    // Idle detection needs move events without a pressed button, which mouse tracking provides.
    EXPECT_TRUE(Image1().hasMouseTracking());
    EXPECT_TRUE(Eventually([&] { return shape() == Qt::BlankCursor; }));
    move({120, 100});
    // A move brings the arrow back at once; idling hides it again.
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    EXPECT_TRUE(Eventually([&] { return shape() == Qt::BlankCursor; }));
    // A click steps without bringing the cursor back.
    ClickImage1();
    EXPECT_EQ(shape(), Qt::BlankCursor);

    QTest::keyClick(&Form1(), Qt::Key_Escape);
    ASSERT_TRUE(Eventually([this] { return !Form1().isFullScreen(); }));
    // Leaving full screen restores the arrow at once, and it stays after the wait.
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    QTest::qWait(200);
    EXPECT_EQ(shape(), Qt::ArrowCursor);
}

TEST_F(PresentFullScreen, EndCardBringsTheSettingsWindowAboveIt) {
    ShowOnePicture();
    QTest::keyClick(&Form1(), Qt::Key_F11);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
    // The key clicks below go to Form1, so it is made the active window first.
    Form1().activateWindow();
    ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form1(); }));

    // With one picture at slide 1, Space steps past the end and the show stops.
    QTest::keyClick(&Form1(), Qt::Key_Space);
    WaitForStep();
    EXPECT_FALSE(ShowState().ShowRunning);
    ASSERT_TRUE(Eventually([this] { return Form2().isVisible(); }));
    ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form2(); }));
    EXPECT_TRUE(Form1().isFullScreen());
    // Form2 stays its own window but is parented to Form1 while Form1 remains full screen.
    EXPECT_EQ(Form2().parentWidget(), &Form1());
    EXPECT_TRUE(Form2().isWindow());
}

}  // namespace
