/*
 * Runs quiz rounds on the real windows against a clock owned by the test. SetUp hands RoundControl
 * a clock lambda that returns now_, so Pass moves countdown time forward, and state is read at
 * that same time through Timer().StateAt(now_) and SecondsLeft(now_). Keys reach Form1 through
 * Key. What the room sees is checked on Image1's corners: the CornerShows text, the CornerRect
 * rectangle and pixels of Shot(). The tests cover T and the length keys, repaints, blanking,
 * per-question numbering across show modes, the presenter's labels and the quiz menu.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QTest>

#include "presenter/presenter_window.h"
#include "quiz/round_control.h"
#include "show/step_plan.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Corner = PictureView::Corner;
using State = Countdown::State;

// Every quiz picture has this one colour, so darkening under the plate and red countdown digits
// can be measured against its known green.
const QColor kGreen(30, 200, 30);

/// Every paint of a widget and the region it covered.
class PaintRecorder : public QObject {
public:
    // Watches through an event filter; returning false from eventFilter lets the widget paint
    // normally while each paint's region is kept.
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRegion> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) paints.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

/// A quiz round on the real windows, with a clock the test moves on by hand.
class QuizRound : public WindowsTest {
protected:
    // The clock is set before any show starts, so every countdown is measured against now_ and
    // never against the real clock.
    void SetUp() override {
        WindowsTest::SetUp();
        Round().SetClock([this] { return now_; });
    }
    /// A show over `pictures` green pictures, started with "▼" as set in 設定 and the menu.
    void StartShow(int pictures, bool pairs = false, bool titled = false) {
        // Writes p0.jpg, p1.jpg and so on, all the same green; CheckBox(1) and CheckBox(2) take
        // pairs and titled before Button(2) starts the show.
        for (int i = 0; i < pictures; ++i)
            WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {800, 600}, kGreen);
        ChooseAndScan(Dir());
        CheckBox(1).setChecked(pairs);
        CheckBox(2).setChecked(titled);
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
    }
    RoundControl& Round() { return Form1().Controller().Round(); }
    // State at the test's time, not at real time.
    State CountdownState() { return Round().Timer().StateAt(now_); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&Form1(), key, modifiers);
        WaitForStep();
    }
    /// Moves the test's clock on, and lets the countdown's timer see it.
    void Pass(std::chrono::milliseconds time) {
        now_ += time;
        // The timer waits for the next boundary by the real clock: at most a second.
        QTest::qWait(0);
    }
    /// The area's corner shows `text`, once painted.
    [[nodiscard]] bool CornerShows(Corner corner, const QString& text) {
        // Polls until the painted corner text matches, since a repaint follows a tick only through
        // the event loop.
        return Eventually([&] { return Image1().CornerShows(corner) == text; });
    }
    /// How a plate's pixel looks: its top-left, inside the rounding, left of any digit.
    QColor PlateColour(const QImage& shot, Corner corner) {
        const QRect plate = Image1().CornerRect(corner);
        // For a plate 60 pixels high whose top-left is at (700, 10), this samples (707, 40).
        return shot.pixelColor(plate.left() + plate.height() / 8, plate.top() + plate.height() / 2);
    }
    /// How many pixels of the plate are clearly red (the countdown's last seconds).
    int RedPixels(const QImage& shot, Corner corner) {
        const QRect plate = Image1().CornerRect(corner);
        int red = 0;
        // QRect's right() and bottom() are inclusive, hence <= in both loops.
        for (int y = plate.top(); y <= plate.bottom(); ++y) {
            for (int x = plate.left(); x <= plate.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 110 && c.blue() < 110) ++red;
            }
        }
        return red;
    }
    // Starts at the real now and afterwards moves only through Pass, so the countdown's sense of
    // time is wholly in the test's hands.
    Countdown::Clock::time_point now_ = Countdown::Clock::now();
};

TEST_F(QuizRound, TStartsPausesAndResumesTheCountdownOnThePictureAndAStepEndsIt) {
    // T on the start card starts nothing; the countdown runs only once a picture is shown.
    StartShow(3);
    // The start card carries none.
    Key(Qt::Key_T);
    EXPECT_EQ(CountdownState(), State::Idle);
    EXPECT_TRUE(Image1().CornerRect(Corner::TopRight).isEmpty());

    ClickImage1();
    // Starts from the default length of 30 seconds.
    Key(Qt::Key_T);
    EXPECT_EQ(CountdownState(), State::Running);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("30")));
    // A tenth of the area's height, at its top right, on a dark plate over the picture.
    const QRect plate = Image1().CornerRect(Corner::TopRight);
    // The plate is about a tenth of the area's height, and its gaps to the right edge and to the
    // top are each smaller than that height.
    EXPECT_NEAR(plate.height(), Image1().height() / 10, 1);
    EXPECT_LT(Image1().width() - plate.right(), plate.height());
    EXPECT_LT(plate.top(), plate.height());
    const QImage shot = Shot();
    // Under the plate the green must drop below half yet stay above 10, so the plate is
    // translucent; a pixel just past its bottom-left corner stays plain green.
    const QColor under = PlateColour(shot, Corner::TopRight);
    EXPECT_LT(under.green(), kGreen.green() / 2) << under.name().toStdString();
    EXPECT_GT(under.green(), 10) << "the plate lets the picture through";
    EXPECT_TRUE(Near(shot.pixelColor(plate.left() - 4, plate.bottom() + 4), kGreen));
    EXPECT_EQ(RedPixels(shot, Corner::TopRight), 0);

    // One second takes 30 to 29. A further 4.4 s makes 5.4 s gone, so 24.6 s are left, and that
    // shows as 25.
    Pass(1000ms);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("29")));
    Pass(4400ms);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("25")));
    Key(Qt::Key_T);
    EXPECT_EQ(CountdownState(), State::Paused);
    // A minute paused costs nothing: SecondsLeft stays at 25 and the corner still reads 25.
    Pass(60s);
    EXPECT_EQ(Round().Timer().SecondsLeft(now_), 25);
    EXPECT_EQ(Image1().CornerShows(Corner::TopRight), QStringLiteral("25"));
    Key(Qt::Key_T);
    EXPECT_EQ(CountdownState(), State::Running);

    // The last five seconds are red; zero stays, red, until the step.
    Pass(20s);
    // Twenty seconds from 25 leave 5, the first red second, so more than 20 of the plate's pixels
    // must be red.
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("5")));
    EXPECT_GT(RedPixels(Shot(), Corner::TopRight), 20);
    // Ten more seconds would go below zero, but the countdown holds at 0 in AtZero and stays red.
    Pass(10s);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("0")));
    EXPECT_EQ(CountdownState(), State::AtZero);
    EXPECT_GT(RedPixels(Shot(), Corner::TopRight), 20);

    // Forward, and back, each end it.
    Key(Qt::Key_Right);
    EXPECT_EQ(CountdownState(), State::Idle);
    // Once Idle, the plate's rectangle is empty, so nothing of it is painted.
    EXPECT_TRUE(Image1().CornerRect(Corner::TopRight).isEmpty());
    Key(Qt::Key_T);
    EXPECT_EQ(CountdownState(), State::Running);
    Key(Qt::Key_Left);
    EXPECT_EQ(CountdownState(), State::Idle);
    EXPECT_TRUE(Image1().CornerShows(Corner::TopRight).isEmpty());
    // The fixture's recorder_ must hold no reports after the whole sequence.
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

// Three minus presses, one of them from the keypad, take the default 30 down by 10 s each to 10.
// Plus counts with Shift or the keypad. A new length applies only to the next start, so the
// running countdown stays at 10. Sixty more pluses from 30 would make 630 but stop at 600, which
// shows as 10:00 and appears in QuizLength's text.
TEST_F(QuizRound, PlusAndMinusSetTheLengthOfTheNextStart) {
    StartShow(2);
    ClickImage1();
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    Key(Qt::Key_Minus);
    EXPECT_EQ(Round().Timer().Length(), 10s);
    Key(Qt::Key_T);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("10")));
    Key(Qt::Key_Plus, Qt::ShiftModifier);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    // The countdown under way keeps its own.
    EXPECT_EQ(Round().Timer().SecondsLeft(now_), 10);
    for (int i = 0; i < 60; ++i) Key(Qt::Key_Plus);
    EXPECT_EQ(Round().Timer().Length(), 600s);
    Key(Qt::Key_Right);
    Key(Qt::Key_T);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("10:00")));
    EXPECT_EQ(MenuAction("QuizLength").text(), QStringLiteral("長さ: 600秒"));
}

TEST_F(QuizRound, ATickRepaintsOnlyTheCountdownsRectangleOnceASecond) {
    StartShow(2);
    ClickImage1();
    Key(Qt::Key_T);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("30")));
    // Lets the first display settle before recording, so earlier paints are not counted.
    QTest::qWait(50);
    const QRect plate = Image1().CornerRect(Corner::TopRight);
    PaintRecorder recorder(Image1());
    // Each second passed must add exactly one paint: 30 - second gives 1 at 29 and 4 at 26.
    for (int second = 29; second >= 26; --second) {
        Pass(1000ms);
        ASSERT_TRUE(CornerShows(Corner::TopRight, QString::number(second)));
        ASSERT_TRUE(Eventually([&] { return recorder.paints.size() == static_cast<std::size_t>(30 - second); }));
    }
    // Nothing more without the clock moving on.
    QTest::qWait(1200);
    // 1.2 s of real waiting while the test clock stands still must add no paint, and every paint's
    // bounding rectangle must equal the plate.
    ASSERT_EQ(recorder.paints.size(), 4U);
    for (const QRegion& painted : recorder.paints) EXPECT_EQ(painted.boundingRect(), plate);
}

// B, '.' and W each pause the countdown and hide its plate: the plate takes the blank's own colour
// at the centre. Ten seconds go by without loss, and the same key resumes the countdown at 27 with
// the plate dark again.
TEST_F(QuizRound, BlankingPausesAndHidesItAndTheSameKeyBringsBothBack) {
    StartShow(2);
    ClickImage1();
    Key(Qt::Key_T);
    Pass(3000ms);
    ASSERT_TRUE(CornerShows(Corner::TopRight, QStringLiteral("27")));
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_Period, Qt::Key_W}) {
        SCOPED_TRACE(key);
        Key(key);
        EXPECT_EQ(CountdownState(), State::Paused);
        const QImage blank = Shot();
        EXPECT_EQ(PlateColour(blank, Corner::TopRight), blank.pixelColor(blank.width() / 2, blank.height() / 2));
        Pass(10s);
        Key(key);
        EXPECT_EQ(CountdownState(), State::Running);
        EXPECT_EQ(Round().Timer().SecondsLeft(now_), 27);
        EXPECT_LT(PlateColour(Shot(), Corner::TopRight).green(), kGreen.green() / 2);
    }
    // Shown again by a click, it runs on too; the click does not step.
    Key(Qt::Key_B);
    // A click while blanked only lifts the blank: SlidePos stays at 1 and the countdown resumes.
    ClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_EQ(CountdownState(), State::Running);
}

/// Each step's countdown ("R" running after the step, "-" idle) and number ("-" none) with
/// each question by itself and numbers on.
struct RoundCase {
    const char* name;
    int pictures;
    bool pairs;
    bool titled;
    bool answersAtEnd;
    // One character per step: R where the countdown is running right after that step's click, -
    // otherwise.
    const char* running;
    // One entry per step: the top-left number, or - where none is shown; every number in the cases
    // here is a single digit.
    const char* numbers;
};

// Makes gtest print a case by its name rather than as raw bytes.
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

class EachQuestion : public QuizRound, public ::testing::WithParamInterface<RoundCase> {};

// Switches on each-question mode and numbers before the show, and answers at the end when the case
// asks for it. It then clicks through every step and records, for each one, whether the countdown
// runs and which number the top-left corner shows.
TEST_P(EachQuestion, StartsTheCountdownOnQuestionsOnlyAndNumbersThem) {
    const RoundCase& round = GetParam();
    MenuAction("QuizEachQuestion").trigger();
    // N is typed before any show exists and must still leave QuizNumbers checked.
    Key(Qt::Key_N);
    if (round.answersAtEnd) MenuAction("QuizAnswersAtEnd").trigger();
    EXPECT_TRUE(Round().Switches().eachQuestion);
    EXPECT_TRUE(MenuAction("QuizNumbers").isChecked());
    StartShow(round.pictures, round.pairs, round.titled);
    EXPECT_EQ(ShowState().AnswersAtEnd, round.answersAtEnd);
    std::string running;
    std::string numbers;
    // One click per step, so each recorded character belongs to the picture that click brought up.
    for (int step = 0; step < StepCount(ShowState()); ++step) {
        ClickImage1();
        running += CountdownState() == State::Running ? 'R' : '-';
        const QString number = Image1().CornerShows(Corner::TopLeft);
        numbers += number.isEmpty() ? std::string("-") : number.toStdString();
        // The answers card carries neither.
        if (Image1().CornerShows(Corner::TopLeft).isEmpty()) {
            EXPECT_TRUE(Image1().CornerRect(Corner::TopLeft).isEmpty());
        }
    }
    EXPECT_EQ(running, round.running);
    EXPECT_EQ(numbers, round.numbers);
    // The end card, neither.
    ClickImage1();
    ASSERT_FALSE(ShowState().ShowRunning);
    Key(Qt::Key_T);
    EXPECT_EQ(CountdownState(), State::Idle);
    EXPECT_TRUE(Image1().CornerShows(Corner::TopLeft).isEmpty());
    EXPECT_TRUE(Image1().CornerShows(Corner::TopRight).isEmpty());
}

// In Pairs, 4 pictures make two question and answer pairs: questions run and answers do not, and
// each answer carries its question's number, hence 1122. Titled adds a leading step with neither.
// AnswersAtEnd with 5 pictures gives 8 steps: the title, two questions, an unnumbered step, then
// all four pictures again numbered 1122 with no countdown.
INSTANTIATE_TEST_SUITE_P(Modes, EachQuestion,
                         ::testing::Values(RoundCase{"Single", 3, false, false, false, "RRR", "123"},
                                           RoundCase{"SingleTitled", 3, false, true, false, "-RR", "-12"},
                                           RoundCase{"Pairs", 4, true, false, false, "R-R-", "1122"},
                                           RoundCase{"PairsTitled", 5, true, true, false, "-R-R-", "-1122"},
                                           RoundCase{"AnswersAtEnd", 5, true, true, true, "-RR-----", "-12-1122"}),
                         [](const ::testing::TestParamInfo<RoundCase>& info) {
                             return std::string(info.param.name);
                         });

// N on and off, plus a countdown ended by a back and a forward step, must leave no corners and a
// shot identical pixel for pixel to the one before.
TEST_F(QuizRound, WithEverySwitchOffTheRoomSeesTheShowAsBefore) {
    StartShow(2);
    ClickImage1();
    const QImage before = Shot();
    // Captured before any switch is touched, so the mirror can be compared afterwards.
    const QImage painted = Image1().PaintedImage();
    // On and off again, and a countdown ended by the step.
    Key(Qt::Key_N);
    ASSERT_TRUE(CornerShows(Corner::TopLeft, QStringLiteral("1")));
    Key(Qt::Key_N);
    Key(Qt::Key_T);
    Key(Qt::Key_Left);
    Key(Qt::Key_Right);
    EXPECT_TRUE(Image1().CornerRect(Corner::TopLeft).isEmpty());
    EXPECT_TRUE(Image1().CornerRect(Corner::TopRight).isEmpty());
    EXPECT_EQ(Shot(), before);
    // What the presenter mirrors is the picture alone again, as without the switches.
    EXPECT_EQ(Image1().PaintedImage().size(), painted.size());
    EXPECT_EQ(Image1().PaintedImage(), painted);
}

TEST_F(QuizRound, ThePresenterSeesTheCountdownTheQuestionAndTheRoomsCorners) {
    StartShow(4, true);
    Key(Qt::Key_P);
    ASSERT_NE(Form1().Controller().Presenter(), nullptr);
    // Records a failure and returns empty text when the label is missing, so the test goes on.
    auto label = [this](const char* name) {
        auto* found = Form1().Controller().Presenter()->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? found->text() : QString();
    };
    // Before the first question the count reads – of 2, since 4 pictures in pairs make two
    // questions; plus then raises the coming length from 30 to 40.
    EXPECT_EQ(label("PresenterQuestion"), QStringLiteral("問 – / 2"));
    EXPECT_EQ(label("PresenterCountdown"), QStringLiteral("30 秒"));
    Key(Qt::Key_Plus);
    EXPECT_EQ(label("PresenterCountdown"), QStringLiteral("40 秒"));
    ClickImage1();
    EXPECT_EQ(label("PresenterQuestion"), QStringLiteral("問 1 / 2"));
    Key(Qt::Key_T);
    // Once T is pressed the label shows the time left instead of the length.
    EXPECT_EQ(label("PresenterCountdown"), QStringLiteral("残り 40"));
    Pass(1000ms);
    ASSERT_TRUE(Eventually([&] { return label("PresenterCountdown") == QStringLiteral("残り 39"); }));
    // The room's corners reach the presenter's mirror: the whole area, plate included.
    const QImage mirrored = Image1().PaintedImage();
    // In device-independent pixels the mirror is the size of the whole area, so it covers the
    // corners and not only the picture.
    EXPECT_EQ(mirrored.deviceIndependentSize().toSize(), Image1().size());
    EXPECT_LT(PlateColour(mirrored, Corner::TopRight).green(), kGreen.green() / 2);
    // Red in its last seconds, as in the room.
    Pass(34s);
    ASSERT_TRUE(Eventually([&] { return label("PresenterCountdown") == QStringLiteral("残り 5"); }));
    auto* countdown = Form1().Controller().Presenter()->findChild<QLabel*>(QStringLiteral("PresenterCountdown"));
    EXPECT_EQ(countdown->palette().color(QPalette::WindowText), QColor(220, 30, 30));
    // Its answer carries the same number.
    ClickImage1();
    EXPECT_EQ(label("PresenterQuestion"), QStringLiteral("問 1 / 2"));
    EXPECT_EQ(label("PresenterCountdown"), QStringLiteral("40 秒"));
}

TEST_F(QuizRound, TheQuizMenuSitsInThePicturesMenuAndFollowsTheKeys) {
    // Menus are found by object name: the quiz menu must hang in PictureMenu and not in File1.
    auto* quiz = Form1().findChild<QMenu*>(QStringLiteral("QuizMenu"));
    ASSERT_NE(quiz, nullptr);
    auto* picture = Form1().findChild<QMenu*>(QStringLiteral("PictureMenu"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->actions().contains(quiz->menuAction()));
    // The menu bar's ファイル keeps its own.
    auto* file = Form1().findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->actions().contains(quiz->menuAction()));

    StartShow(2);
    ClickImage1();
    // Shift+T checks QuizEachQuestion, unlike plain T; triggering the action again turns
    // eachQuestion off.
    Key(Qt::Key_T, Qt::ShiftModifier);
    EXPECT_TRUE(MenuAction("QuizEachQuestion").isChecked());
    MenuAction("QuizEachQuestion").trigger();
    EXPECT_FALSE(Round().Switches().eachQuestion);
    // QuizCountdown starts the countdown, and its text then names the pause action with T.
    // QuizLonger takes 30 to 40, and two QuizShorter presses take it to 20.
    MenuAction("QuizCountdown").trigger();
    EXPECT_EQ(CountdownState(), State::Running);
    EXPECT_EQ(MenuAction("QuizCountdown").text(), QStringLiteral("カウントダウンを一時停止\tT"));
    MenuAction("QuizLonger").trigger();
    EXPECT_EQ(MenuAction("QuizLength").text(), QStringLiteral("長さ: 40秒"));
    MenuAction("QuizShorter").trigger();
    MenuAction("QuizShorter").trigger();
    EXPECT_EQ(Round().Timer().Length(), 20s);
    MenuAction("QuizNumbers").trigger();
    EXPECT_TRUE(CornerShows(Corner::TopLeft, QStringLiteral("1")));
}

}  // namespace
