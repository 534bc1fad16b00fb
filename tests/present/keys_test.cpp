/*
 * Checks that each of ten step keys moves the show exactly as a click (forward) or a step back
 * would, from each of five positions, and that other keys and other windows leave it alone.
 * PresentKeys writes three solid pictures, scans and starts the show, and GoTo clicks it to a
 * position. After the key, the test checks the show state, then reads what the picture area shows
 * from a screenshot with Now. The table test pairs every key with every position through Combine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

// Indexed by the digit in a picture's file name, so "p2.jpg" is painted kColours[2] and
// ColourOfStep can find it again.
const QColor kColours[] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};
constexpr int kPictures = 3;

/// Where the show stands when the key is pressed.
enum class Position { StartCard, FirstPicture, Middle, EndCard, FailedLoad };

/// What the picture area shows.
enum class Shown { StartCard, Step0, Step1, Step2, EndCard, Empty, Other };

std::ostream& operator<<(std::ostream& os, Shown s) {
    // Indexed by the enumerator's value, so the order must match Shown: Shown::Empty (5) prints
    // "empty".
    const char* names[] = {"start card", "step 0", "step 1", "step 2", "end card", "empty", "other"};
    return os << names[static_cast<int>(s)];
}

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Picks which of a PositionCase's two expectations applies to this key.
    bool forward;
};

void PrintTo(const Key& k, std::ostream* os) {
    *os << k.name;
}

const Key kKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier, true},    {"Right", Qt::Key_Right, Qt::NoModifier, true},
    {"Down", Qt::Key_Down, Qt::NoModifier, true},      {"PageDown", Qt::Key_PageDown, Qt::NoModifier, true},
    {"Return", Qt::Key_Return, Qt::NoModifier, true},  {"Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
    {"Left", Qt::Key_Left, Qt::NoModifier, false},     {"Up", Qt::Key_Up, Qt::NoModifier, false},
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier, false}, {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false},
};

struct Expected {
    // SlidePos after the key: 0 is the start card and a picture step s shows at s + 1.
    std::int32_t pos;
    bool running;
    Shown shown;
};

/// Where each position leads: forward, then back.
struct PositionCase {
    const char* name;
    Position position;
    Expected forward;
    Expected back;
};

void PrintTo(const PositionCase& p, std::ostream* os) {
    *os << p.name;
}

// For example, Middle sits at SlidePos 2 on step 1: forward goes to 3 showing step 2, back to 1
// showing step 0. At the end card both directions leave it at 3, not running.
const PositionCase kPositions[] = {
    {"StartCard", Position::StartCard, {1, true, Shown::Step0}, {0, true, Shown::StartCard}},
    {"FirstPicture", Position::FirstPicture, {2, true, Shown::Step1}, {0, true, Shown::StartCard}},
    {"Middle", Position::Middle, {3, true, Shown::Step2}, {1, true, Shown::Step0}},
    {"EndCard", Position::EndCard, {3, false, Shown::EndCard}, {3, false, Shown::EndCard}},
    // Step 1's file is gone: forward tries it again, back shows step 0 again.
    {"FailedLoad", Position::FailedLoad, {1, true, Shown::Empty}, {1, true, Shown::Step0}},
};

class PresentKeys : public WindowsTest {
protected:
    // After Button(2) the show runs at SlidePos 0, the start card, which is the StartCard
    // position.
    void StartShow() {
        for (int i = 0; i < kPictures; ++i)
            WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {600, 800}, kColours[i]);
        ChooseAndScan(Dir());
        ASSERT_EQ(ShowState().SlideCount, kPictures);
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
        ASSERT_EQ(ShowState().SlidePos, 0);
    }

    fs::path PathOfStep(int step) {
        const Show& show = ShowState();
        // SlideOrder maps a step to an index into FileList, so the step's file follows the show's
        // order, not the folder's; at() throws past either end.
        return show.FileList.at(static_cast<std::size_t>(show.SlideOrder.at(static_cast<std::size_t>(step))));
    }

    QColor ColourOfStep(int step) {
        const std::string name = PathOfStep(step).filename().string();
        // name[1] is the digit after the leading "p".
        return kColours[name[1] - '0'];
    }

    void GoTo(Position position) {
        switch (position) {
        case Position::StartCard:
            break;
        case Position::FirstPicture:
            ClickImage1();
            break;
        case Position::Middle:
            ClickImage1();
            ClickImage1();
            break;
        case Position::EndCard:
            // kPictures + 1 clicks: one for each picture, then one more onto the end card.
            for (int i = 0; i <= kPictures; ++i) ClickImage1();
            ASSERT_FALSE(ShowState().ShowRunning);
            break;
        case Position::FailedLoad:
            // The first click shows step 0 at SlidePos 1; once step 1's file is removed, the next
            // click must leave SlidePos at 1 with an empty area.
            ClickImage1();
            fs::remove(PathOfStep(1));
            ClickImage1();
            ASSERT_EQ(ShowState().SlidePos, 1);
            ASSERT_EQ(Now(), Shown::Empty);
            break;
        }
    }

    /// Reads the picture area: a card by its black corner and where its text starts, a
    /// picture by its colour, nothing by the window colour.
    Shown Now() {
        const QImage shot = Shot();
        const QColor centre = shot.pixel(415, 306);
        if (QColor(shot.pixel(5, 5)) == QColor(Qt::black)) {
            // The leftmost bright pixel in rows 280 to 339, measured against the same x = 415 as
            // the centre sample; with none found it stays at the width.
            int left = shot.width();
            for (int y = 280; y < 340; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (QColor(shot.pixel(x, y)).lightness() > 200) left = std::min(left, x);
            // The start card's text starts at x = 415 - 216, the end card's at 415 - 108.
            if (left >= 199 && left < 260) return Shown::StartCard;
            if (left >= 307 && left < 360) return Shown::EndCard;
            return Shown::Other;
        }
        // Tested before the pictures, since a failed load leaves the window colour showing.
        if (centre == WindowColour()) return Shown::Empty;
        for (int step = 0; step < kPictures; ++step)
            if (Near(centre, ColourOfStep(step))) return static_cast<Shown>(static_cast<int>(Shown::Step0) + step);
        return Shown::Other;
    }
};

class PresentKeyTable : public PresentKeys, public ::testing::WithParamInterface<std::tuple<Key, PositionCase>> {};

TEST_P(PresentKeyTable, StepsLikeAClickOrBack) {
    const auto& [key, position] = GetParam();
    StartShow();
    GoTo(position.position);
    // Sent to the window itself, not to the picture area.
    QTest::keyClick(&Form1(), key.key, key.modifiers);
    WaitForStep();
    const Expected& expected = key.forward ? position.forward : position.back;
    EXPECT_EQ(ShowState().SlidePos, expected.pos);
    EXPECT_EQ(ShowState().ShowRunning, expected.running);
    EXPECT_EQ(Now(), expected.shown);
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(KeysAndPositions, PresentKeyTable,
                         ::testing::Combine(::testing::ValuesIn(kKeys), ::testing::ValuesIn(kPositions)),
                         [](const auto& info) {
                             // Names each case such as "Space_at_Middle"; 10 keys by 5 positions
                             // give 50 cases.
                             return std::string(std::get<0>(info.param).name) + "_at_" + std::get<1>(info.param).name;
                         });

TEST_F(PresentKeys, OtherKeysAndOtherWindowsLeaveTheShowAlone) {
    StartShow();
    ClickImage1();
    ASSERT_EQ(Now(), Shown::Step0);
    // Chords belong to shortcuts; a held key must not race through the show to its end.
    QTest::keyClick(&Form1(), Qt::Key_Right, Qt::ControlModifier);
    WaitForStep();
    QTest::keyClick(&Form1(), Qt::Key_Left, Qt::AltModifier);
    WaitForStep();
    QTest::keyClick(&Form1(), Qt::Key_A);
    WaitForStep();
    // A key event flagged as auto-repeat, sent synchronously; the show must stay at SlidePos 1.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&Form1(), &repeat);
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_EQ(Now(), Shown::Step0);

    // Keys typed into the settings window stay there.
    MenuAction("Action1").trigger();
    ASSERT_TRUE(Form2().isVisible());
    QTest::keyClick(&Form2(), Qt::Key_Right);
    WaitForStep();
    QTest::keyClick(&ListBox1(), Qt::Key_PageDown);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, 1);

    // A key pressed on the picture area reaches the window.
    QTest::keyClick(&Image1(), Qt::Key_PageDown);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_EQ(Now(), Shown::Step1);
}

}  // namespace
