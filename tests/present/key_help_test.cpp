/*
 * Checks the keys-at-a-glance help: where it opens, what state each line reports and how it
 * follows the switches. The window tests run over a three-picture show started by StartShow, and
 * OpenView presses P to show the presenter window. ViewHelp and RoomHelp reach the help in the
 * presenter window and in the room window, and StateOf reads one line's state by its keys text.
 * The help appears in the presenter view when that is visible, otherwise over Image1 when
 * windowed, and not at all on one screen in full screen. The last test reads KeyHelpRows from a
 * hand-built KeyStates without any window.
 */
#include <gtest/gtest.h>

#include <string>

#include <QCheckBox>
#include <QGuiApplication>
#include <QTest>

#include "keys/key_help.h"
#include "presenter/presenter_window.h"
#include "quiz/round_control.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace {

const QColor kGreen(30, 200, 30);

/// The keys at a glance on the real windows, over a running show of green pictures.
class KeyHelpTest : public WindowsTest {
protected:
    // Three equal pictures; Button(2) starts the show and one click reaches slide 1, which the
    // click test steps on to 2.
    void StartShow() {
        for (int i = 0; i < 3; ++i) WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {400, 300}, kGreen);
        ChooseAndScan(Dir());
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
        ClickImage1();
    }
    void OpenView() {
        QTest::keyClick(&Form1(), Qt::Key_P);
        // Presenter is checked as non-null before the wait dereferences it.
        ASSERT_NE(Form1().Controller().Presenter(), nullptr);
        ASSERT_TRUE(Eventually([this] { return Form1().Controller().Presenter()->isVisible(); }));
    }
    KeyHelp& ViewHelp() { return Form1().Controller().Presenter()->Help(); }
    KeyHelp& RoomHelp() { return Form1().Controller().RoomHelp(); }
    /// The state its line for `keys` tells.
    static QString StateOf(const KeyHelp& help, const QString& keys) {
        // Matches the keys text exactly; with no match it records a failure and returns an empty
        // string, so a renamed key fails the test.
        for (const KeyHelpRow& row : help.Rows())
            if (row.keys == keys) return row.state;
        ADD_FAILURE() << "no line for " << keys.toStdString();
        return {};
    }
};

TEST_F(KeyHelpTest, OpensInTheViewWithTheSwitchesAsTheyAreAndFollowsThem) {
    StartShow();
    OpenView();
    // N and + are pressed before the help opens, so it must show the switches as they already
    // stand, the length one step up from 30 to 40 seconds.
    QTest::keyClick(&Form1(), Qt::Key_N);
    QTest::keyClick(&Form1(), Qt::Key_Plus);
    // ? needs Shift and goes to the presenter window here, not Form1.
    QTest::keyClick(Form1().Controller().Presenter(), Qt::Key_Question, Qt::ShiftModifier);
    ASSERT_TRUE(ViewHelp().IsOpen());
    EXPECT_TRUE(ViewHelp().isVisible());
    // The help covers the whole presenter window.
    EXPECT_EQ(ViewHelp().geometry(), Form1().Controller().Presenter()->rect());
    EXPECT_FALSE(RoomHelp().isVisible()) << "the room sees nothing of it while the view is in sight";
    // Its plate darkens the whole view, the light column beside the pictures too.
    const QImage view = Form1().Controller().Presenter()->grab().toImage();
    // One corner beside the pictures and one opposite must both be dark under the plate.
    for (const QPoint at : {QPoint(view.width() - 5, view.height() - 5), QPoint(5, 5)})
        EXPECT_LT(qGray(view.pixel(at)), 80) << at.x() << "," << at.y();
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("N")), QStringLiteral("オン"));
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("Shift+T")), QStringLiteral("オフ"));
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("+ -")), QStringLiteral("40 秒"));
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("P")), QStringLiteral("オン"));
    // Keys go on working under it, and it tells what they did.
    QTest::keyClick(&Form1(), Qt::Key_T, Qt::ShiftModifier);
    QTest::keyClick(&Form1(), Qt::Key_T);
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("Shift+T")), QStringLiteral("オン"));
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("T")), QStringLiteral("動作中"));
    // The same key closes it, from either window; F1 opens it as ? does.
    QTest::keyClick(&Form1(), Qt::Key_Question, Qt::ShiftModifier);
    EXPECT_FALSE(ViewHelp().IsOpen());
    EXPECT_FALSE(ViewHelp().isVisible());
    // F1 toggles as well, from either window.
    QTest::keyClick(&Form1(), Qt::Key_F1);
    EXPECT_TRUE(ViewHelp().IsOpen());
    QTest::keyClick(Form1().Controller().Presenter(), Qt::Key_F1);
    EXPECT_FALSE(ViewHelp().IsOpen());
}

TEST_F(KeyHelpTest, OpensOverThePictureWindowWhenNotFullScreenAndEscClosesItThere) {
    StartShow();
    const QImage before = Form1().grab().toImage();
    QTest::keyClick(&Form1(), Qt::Key_F1);
    ASSERT_TRUE(RoomHelp().IsOpen());
    EXPECT_TRUE(RoomHelp().isVisible());
    // Windowed, it covers exactly Image1's area.
    EXPECT_EQ(RoomHelp().geometry(), Image1().rect());
    EXPECT_EQ(StateOf(RoomHelp(), QStringLiteral("N")), QStringLiteral("オフ"));
    EXPECT_EQ(StateOf(RoomHelp(), QStringLiteral("+ -")), QStringLiteral("30 秒"));
    // The grab taken before opening shows the help is painted over the picture.
    EXPECT_NE(Form1().grab().toImage(), before) << "it is drawn over the picture";
    // A click goes through it: the show steps on.
    ClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_TRUE(RoomHelp().IsOpen());

    // Escape closes the help without any full-screen change.
    QTest::keyClick(&Form1(), Qt::Key_Escape);
    EXPECT_FALSE(RoomHelp().IsOpen());
    EXPECT_FALSE(RoomHelp().isVisible());
    EXPECT_FALSE(Form1().isFullScreen());

    // Full screen takes it away with the menu bar.
    QTest::keyClick(&Form1(), Qt::Key_Question, Qt::ShiftModifier);
    ASSERT_TRUE(RoomHelp().IsOpen());
    // With the help open, F11 must hide it.
    QTest::keyClick(&Form1(), Qt::Key_F11);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
    EXPECT_FALSE(RoomHelp().isVisible());
}

TEST_F(KeyHelpTest, MovesWithThePresenterViewAsPOpensAndClosesIt) {
    StartShow();
    QTest::keyClick(&Form1(), Qt::Key_F1);
    ASSERT_TRUE(RoomHelp().IsOpen());
    OpenView();
    EXPECT_TRUE(ViewHelp().IsOpen());
    // Opening the view moves the help there and closes the room's; pressing P again moves it back.
    EXPECT_FALSE(RoomHelp().IsOpen()) << "the room would go on seeing it";
    EXPECT_FALSE(RoomHelp().isVisible());
    EXPECT_EQ(StateOf(ViewHelp(), QStringLiteral("P")), QStringLiteral("オン"));
    QTest::keyClick(&Form1(), Qt::Key_P);
    ASSERT_TRUE(Eventually([this] { return !Form1().Controller().Presenter()->isVisible(); }));
    EXPECT_TRUE(RoomHelp().IsOpen());
    EXPECT_FALSE(ViewHelp().IsOpen());
    EXPECT_EQ(StateOf(RoomHelp(), QStringLiteral("P")), QStringLiteral("オフ"));
}

TEST_F(KeyHelpTest, DoesNothingOnTheOneScreenInFullScreenWithTheViewOutOfSight) {
    StartShow();
    OpenView();
    // The test assumes a single screen, where full screen covers the presenter view.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    QTest::keyClick(&Form1(), Qt::Key_F5);
    ASSERT_TRUE(
        Eventually([this] { return Form1().isFullScreen() && !Form1().Controller().Presenter()->isVisible(); }));
    // A short wait lets painting settle before the reference grab.
    QTest::qWait(50);
    const QImage before = Form1().grab().toImage();
    for (const Qt::Key key : {Qt::Key_Question, Qt::Key_F1}) {
        // ? needs Shift; F1 needs none.
        QTest::keyClick(&Form1(), key, key == Qt::Key_Question ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::qWait(20);
        EXPECT_FALSE(RoomHelp().IsOpen());
        EXPECT_FALSE(RoomHelp().isVisible());
        EXPECT_FALSE(ViewHelp().IsOpen());
        // The window image must not change: no help was drawn.
        EXPECT_EQ(Form1().grab().toImage(), before);
    }
    // Esc still leaves full screen: no help took it.
    QTest::keyClick(&Form1(), Qt::Key_Escape);
    ASSERT_TRUE(Eventually([this] { return !Form1().isFullScreen(); }));
}

}  // namespace

// Covers states the window tests do not reach: a paused countdown, a 120 second length, the reveal
// round and its way, and a reveal stage.
TEST(KeyHelpRows, TellEachSwitchAndTheCountdownsLength) {
    KeyStates states;
    states.switches.numbers = true;
    states.switches.answersAtEnd = true;
    states.countdown = Countdown::State::Paused;
    states.lengthSeconds = 120;
    states.blankWhite = true;
    states.revealRound = true;
    states.revealWay = QStringLiteral("タイル");
    // Returns "(none)" when no line has these keys, so a missing line fails its comparison.
    auto stateOf = [&](const QString& keys) {
        for (const KeyHelpRow& row : KeyHelpRows(states))
            if (row.keys == keys) return row.state;
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(stateOf(QStringLiteral("N")), QStringLiteral("オン"));
    EXPECT_EQ(stateOf(QStringLiteral("Shift+T")), QStringLiteral("オフ"));
    EXPECT_EQ(stateOf(QStringLiteral("クイズ メニュー")), QStringLiteral("オン"));
    EXPECT_EQ(stateOf(QStringLiteral("T")), QStringLiteral("一時停止中"));
    EXPECT_EQ(stateOf(QStringLiteral("+ -")), QStringLiteral("120 秒"));
    EXPECT_EQ(stateOf(QStringLiteral("W")), QStringLiteral("オン"));
    EXPECT_EQ(stateOf(QStringLiteral("B .")), QStringLiteral("オフ"));
    EXPECT_EQ(stateOf(QStringLiteral("F5 / F11 / Esc")), QStringLiteral("オフ"));
    EXPECT_EQ(stateOf(QStringLiteral("Shift+R")), QStringLiteral("オン"));
    EXPECT_EQ(stateOf(QStringLiteral("R")), QStringLiteral("オフ"));
    EXPECT_EQ(stateOf(QStringLiteral("クイズ メニュー › 見せ方")), QStringLiteral("タイル"));
    // Once revealStage is set, the R line reports it in place of its earlier text.
    states.revealStage = QStringLiteral("タイル 3 / 6");
    EXPECT_EQ(stateOf(QStringLiteral("R")), QStringLiteral("タイル 3 / 6"));
}
