/*
 * Drives a two-picture show through the real windows with mouse and keyboard events, and checks
 * what the room sees by sampling pixels of Shot(). Each test first calls StartShow, which writes a
 * red and a blue JPEG, scans the folder and clicks Button(2), so the show is running at SlidePos
 * 0. ColourOfStep then reads through SlideOrder which file a step shows, so the checks hold for
 * any shuffle. Every input is followed by WaitForStep, so ShowState() and the pixels are read only
 * after the show has settled.
 */
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace {

// Saturated colours far apart, so a tolerant comparison at one pixel can tell the two pictures
// apart, and tell each from the blank black and white.
const QColor kRed(220, 30, 30);
const QColor kBlue(30, 30, 220);

/// A show of two pictures, red then blue whatever the shuffle gives, started with "▼".
class InFrontOfARoom : public WindowsTest {
protected:
    void StartShow() {
        // Both files are the same size and differ only in colour, so the colour at the sampled
        // pixel is enough to say which file is on screen.
        WriteSolidJpeg(Dir() / "p0.jpg", {600, 800}, kRed);
        WriteSolidJpeg(Dir() / "p1.jpg", {600, 800}, kBlue);
        ChooseAndScan(Dir());
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
        ASSERT_EQ(ShowState().SlidePos, 0);
    }
    // A fixed pixel inside the picture area; blanking covers it as well, so it serves both for
    // pictures and for blanks.
    [[nodiscard]] QColor Centre() { return Shot().pixel(415, 306); }
    // Maps a step to its colour through the shuffle: SlideOrder[step] indexes FileList, and that
    // file's name picks the colour. For example, with SlideOrder {1, 0}, step 0 shows p1.jpg,
    // which is blue. at() throws for a step past the end.
    [[nodiscard]] QColor ColourOfStep(int step) {
        const Show& show = ShowState();
        const auto& path =
            show.FileList.at(static_cast<std::size_t>(show.SlideOrder.at(static_cast<std::size_t>(step))));
        return path.filename() == "p0.jpg" ? kRed : kBlue;
    }
    // Sends press, release, double click, release at one point, the sequence a real double click
    // produces, so the test sees whether the second half adds a step of its own.
    void DoubleClickImage1() {
        QTest::mousePress(&Image1(), Qt::LeftButton, {}, {400, 300});
        QTest::mouseRelease(&Image1(), Qt::LeftButton, {}, {400, 300});
        QTest::mouseDClick(&Image1(), Qt::LeftButton, {}, {400, 300});
        QTest::mouseRelease(&Image1(), Qt::LeftButton, {}, {400, 300});
        WaitForStep();
    }
    /// A key as the user types it: to whichever window is active, at its focus widget.
    void TypeKey(Qt::Key key) {
        // Falls back to the active window when no widget has focus; keyClick needs a receiver,
        // hence the assertion.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
        WaitForStep();
    }
};

// SlidePos leads the shown picture by one: at position 1 the centre has step 0's colour, at 2 step
// 1's. Each full double click must move it by exactly one.
TEST_F(InFrontOfARoom, ADoubleClickIsOneStep) {
    StartShow();
    DoubleClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_TRUE(Near(Centre(), ColourOfStep(0)));
    DoubleClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_TRUE(Near(Centre(), ColourOfStep(1)));
}

TEST_F(InFrontOfARoom, KeysAfterTheEndCardStartNoNewShow) {
    StartShow();
    // Activation is asynchronous, so the test waits until Form1 is really active before typing;
    // otherwise TypeKey could reach another window.
    Form1().activateWindow();
    ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form1(); }));
    // Three spaces step past both pictures and end the show. Afterwards Form2 must become active
    // with ListBox1 focused, so later keys land in that list.
    for (int i = 0; i < 3; ++i) TypeKey(Qt::Key_Space);
    ASSERT_FALSE(ShowState().ShowRunning);
    ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form2(); }));
    EXPECT_EQ(QApplication::focusWidget(), &ListBox1());

    // The remote goes on pressing; 設定 has the keys now.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Right}) TypeKey(key);
    EXPECT_FALSE(ShowState().ShowRunning);
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_TRUE(Form2().isVisible());

    // "▼" still starts a show once the user moves the focus to it ...
    Button(2).setFocus(Qt::TabFocusReason);
    TypeKey(Qt::Key_Space);
    ASSERT_TRUE(ShowState().ShowRunning);
    EXPECT_EQ(ShowState().SlidePos, 0);
    EXPECT_FALSE(Form2().isVisible());

    // ... and with the mouse.
    for (int i = 0; i < 3; ++i) ClickImage1();
    ASSERT_FALSE(ShowState().ShowRunning);
    ASSERT_TRUE(Eventually([this] { return Form2().isVisible(); }));
    Click(Button(2));
    EXPECT_TRUE(ShowState().ShowRunning);
    EXPECT_EQ(ShowState().SlidePos, 0);
}

// Each row's key goes to Form1 in order. The centre colour is checked each time, and so are the
// show's position and running flag, which must never change.
TEST_F(InFrontOfARoom, BlankKeysCoverThePictureWithoutTouchingTheShow) {
    StartShow();
    ClickImage1();
    ASSERT_TRUE(Near(Centre(), ColourOfStep(0)));
    struct Case {
        const char* what;
        Qt::Key key;
        QColor shown;
    };
    // Each row is pressed after the one before it.
    const Case cases[] = {
        {"B blanks black", Qt::Key_B, Qt::black},
        {"B again shows the picture", Qt::Key_B, ColourOfStep(0)},
        {"W blanks white", Qt::Key_W, Qt::white},
        {"B switches to black", Qt::Key_B, Qt::black},
        {"W switches to white", Qt::Key_W, Qt::white},
        {"W again shows the picture", Qt::Key_W, ColourOfStep(0)},
        {"'.' blanks black", Qt::Key_Period, Qt::black},
        {"'.' again shows the picture", Qt::Key_Period, ColourOfStep(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::keyClick(&Form1(), c.key);
        WaitForStep();
        const QImage shot = Shot();
        EXPECT_TRUE(Near(shot.pixel(415, 306), c.shown));
        // A blank fills the whole area, so pixels near the edges, outside the picture, must be
        // exactly black or white rather than merely near.
        if (c.shown == Qt::black || c.shown == Qt::white) {
            // The whole area, the window-coloured sides too.
            EXPECT_EQ(QColor(shot.pixel(5, 306)), c.shown);
            EXPECT_EQ(QColor(shot.pixel(825, 5)), c.shown);
        }
        // Blanking leaves the show where it was: still running at position 1.
        EXPECT_EQ(ShowState().SlidePos, 1);
        EXPECT_TRUE(ShowState().ShowRunning);
    }
}

// Each case blanks white with W and then makes one kind of press. The press must only lift the
// blank: the position stays 1 and step 0's picture comes back.
TEST_F(InFrontOfARoom, WhileBlankAClickOrAStepKeyOnlyShowsThePictureAgain) {
    enum class Press { Click, Forward, Back };
    const struct {
        const char* what;
        Press press;
    } cases[] = {{"click", Press::Click}, {"forward key", Press::Forward}, {"back key", Press::Back}};
    StartShow();
    ClickImage1();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::keyClick(&Form1(), Qt::Key_W);
        WaitForStep();
        ASSERT_EQ(Centre(), QColor(Qt::white));
        // Only one of the three presses happens per case; each WaitForStep lets whatever was sent
        // settle before the next check.
        if (c.press == Press::Click) ClickImage1();
        if (c.press == Press::Forward) QTest::keyClick(&Form1(), Qt::Key_Space);
        WaitForStep();
        if (c.press == Press::Back) QTest::keyClick(&Form1(), Qt::Key_Left);
        WaitForStep();
        EXPECT_EQ(ShowState().SlidePos, 1);
        EXPECT_TRUE(Near(Centre(), ColourOfStep(0)));
    }
    // Not blank, the same keys step again.
    QTest::keyClick(&Form1(), Qt::Key_Space);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_TRUE(Near(Centre(), ColourOfStep(1)));

    // A new show from 設定 is seen by the room, blank or not.
    QTest::keyClick(&Form1(), Qt::Key_B);
    WaitForStep();
    MenuAction("Action1").trigger();
    Click(Button(2));
    EXPECT_EQ(ShowState().SlidePos, 0);
    EXPECT_EQ(Image1().blank(), PictureView::Blank::None);
    const QImage card = Shot();
    EXPECT_EQ(QColor(card.pixel(5, 5)), QColor(Qt::black));
    // Scans the band for any pixel brighter than lightness 200 and stops at the first; the start
    // card's text is expected there.
    bool text = false;
    for (int y = 290; y < 330 && !text; ++y)
        for (int x = 199; x < 640 && !text; ++x) text = QColor(card.pixel(x, y)).lightness() > 200;
    EXPECT_TRUE(text) << "no start card text";
}

}  // namespace
