#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "presenter/presenter_window.h"
#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

const QColor kColours[] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};

class PresenterTest : public WindowsTest {
protected:
    /// A show over `pictures` solid pictures, started, with the presenter view opened by P.
    void StartShowAndOpen(int pictures = 3) {
        WritePictures(Dir(), pictures);
        ChooseAndScan(Dir());
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
        QTest::keyClick(&Form1(), Qt::Key_P);
        WaitForStep();
        ASSERT_NE(Form1().Controller().Presenter(), nullptr);
        ASSERT_TRUE(Presenter().isVisible());
    }
    static void WritePictures(const fs::path& folder, int count) {
        for (int i = 0; i < count; ++i)
            WriteSolidJpeg(folder / ("p" + std::to_string(i) + ".jpg"), {400, 300}, kColours[i]);
    }
    PresenterWindow& Presenter() { return *Form1().Controller().Presenter(); }
    QLabel& Label(const char* name) {
        auto* label = Presenter().findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return *label;
    }
    /// Halfway across and a tenth down: inside every picture, above a card's text.
    static QColor SampleOf(const QImage& shot) { return shot.pixel(shot.width() / 2, shot.height() / 10); }
    QColor SampleOf(QLabel& label) { return SampleOf(label.grab().toImage()); }
    QColor ColourOfStep(int step) {
        const Show& show = ShowState();
        const fs::path& path =
            show.FileList.at(static_cast<std::size_t>(show.SlideOrder.at(static_cast<std::size_t>(step))));
        return kColours[path.filename().string()[1] - '0'];
    }
    QString Position() { return Label("PresenterPosition").text(); }
    /// The presenter shows what the room sees: the area's centre in its own large pane.
    void ExpectMirrorsTheRoom() {
        const QColor room = SampleOf(Shot());
        ASSERT_TRUE(Eventually([&] { return Near(SampleOf(Label("PresenterNow")), room); }))
            << "presenter " << SampleOf(Label("PresenterNow")).name().toStdString() << ", room "
            << room.name().toStdString();
    }
    /// The next step's picture, small, once the worker has decoded it.
    void ExpectNext(int step) {
        ASSERT_TRUE(Eventually([&] { return Near(SampleOf(Label("PresenterNext")), ColourOfStep(step)); })) << step;
    }
};

TEST_F(PresenterTest, FollowsStepsBackStepsRestartsAndRescans) {
    StartShowAndOpen();
    // The start card.
    ExpectMirrorsTheRoom();
    EXPECT_EQ(Position(), QStringLiteral("0 / 3"));
    ExpectNext(0);

    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const std::uint64_t taken = Form1().Controller().Worker().TakenCount();
        ClickImage1();
        // Told by the step itself, not by a later paint (looking at the room repaints it).
        EXPECT_EQ(Position(), QStringLiteral("%1 / 3").arg(step + 1));
        ExpectMirrorsTheRoom();
        EXPECT_TRUE(Near(SampleOf(Label("PresenterNow")), ColourOfStep(step)));
        EXPECT_EQ(Position(), QStringLiteral("%1 / 3").arg(step + 1));
        // The step still got the decode made ahead: showing it to the presenter took nothing.
        EXPECT_EQ(Form1().Controller().Worker().TakenCount(), taken + 1);
        if (step < 2) ExpectNext(step + 1);
    }
    EXPECT_EQ(Label("PresenterNext").text(), QStringLiteral("終わりました"));

    QTest::keyClick(&Form1(), Qt::Key_Left);
    WaitForStep();
    ExpectMirrorsTheRoom();
    EXPECT_EQ(Position(), QStringLiteral("2 / 3"));
    ExpectNext(2);

    QTest::keyClick(&Form1(), Qt::Key_B);
    WaitForStep();
    ExpectMirrorsTheRoom();
    EXPECT_EQ(SampleOf(Label("PresenterNow")), QColor(Qt::black));
    QTest::keyClick(&Form1(), Qt::Key_B);
    WaitForStep();

    ClickImage1();
    ClickImage1();
    ASSERT_FALSE(ShowState().ShowRunning);
    ExpectMirrorsTheRoom();
    EXPECT_EQ(Position(), QStringLiteral("3 / 3"));
    EXPECT_TRUE(Label("PresenterNext").text().isEmpty());

    // A new show, and a rescan of a smaller folder in the middle of it.
    Click(Button(2));
    ExpectMirrorsTheRoom();
    EXPECT_EQ(Position(), QStringLiteral("0 / 3"));
    ClickImage1();
    const QTemporaryDir smaller;
    WritePictures(fs::path(smaller.path().toStdString()), 2);
    MenuAction("Action1").trigger();
    ChooseAndScan(fs::path(smaller.path().toStdString()));
    EXPECT_EQ(Position(), QStringLiteral("0 / 2"));
    EXPECT_EQ(Label("PresenterNext").text(), QStringLiteral("クリックすると始まります"));
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(PresenterTest, LeavesTheKeyboardToTheRoomTakesItsKeysAndClosesWithoutATrace) {
    Form1().activateWindow();
    ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form1(); }));
    StartShowAndOpen();
    ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form1(); }));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Form1());
    EXPECT_FALSE(Presenter().isActiveWindow());
    EXPECT_TRUE(Presenter().testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(Presenter().windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_EQ(Presenter().objectName(), QStringLiteral("PresenterView"));

    // Keys pressed in it act as in the room's window.
    QTest::keyClick(&Presenter(), Qt::Key_Space);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, 1);
    QTest::keyClick(&Presenter(), Qt::Key_Right);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, 2);
    QTest::keyClick(&Presenter(), Qt::Key_Left);
    WaitForStep();
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_TRUE(Eventually([this] { return Position() == QStringLiteral("1 / 3"); })) << Position().toStdString();

    // P in it closes it; the show does not notice.
    const QImage before = Shot();
    QTest::keyClick(&Presenter(), Qt::Key_P);
    WaitForStep();
    EXPECT_FALSE(Presenter().isVisible());
    EXPECT_EQ(ShowState().SlidePos, 1);
    EXPECT_TRUE(ShowState().ShowRunning);
    EXPECT_EQ(Shot(), before);
    // Closed, it is no longer told of steps.
    ClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 2);
    (void)Shot();
    QTest::qWait(50);
    EXPECT_EQ(Position(), QStringLiteral("1 / 3"));

    // Opened again, it catches up.
    QTest::keyClick(&Form1(), Qt::Key_P);
    WaitForStep();
    EXPECT_TRUE(Presenter().isVisible());
    EXPECT_EQ(Position(), QStringLiteral("2 / 3"));
    ExpectMirrorsTheRoom();
    // Its close box closes it as P does.
    Presenter().close();
    EXPECT_FALSE(Presenter().isVisible());
    EXPECT_EQ(ShowState().SlidePos, 2);
    EXPECT_TRUE(ShowState().ShowRunning);
    EXPECT_TRUE(Form1().isVisible());
    ClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 3);
}

TEST_F(PresenterTest, OnOneScreenMakesWayForTheFullScreenPictureAndComesBack) {
    StartShowAndOpen();
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    // A window of its own, which no desktop holds above the room's window.
    EXPECT_FALSE(Presenter().isFullScreen());
    ASSERT_NE(Presenter().windowHandle(), nullptr);
    EXPECT_EQ(Presenter().windowHandle()->transientParent(), nullptr);

    QTest::keyClick(&Form1(), Qt::Key_F5);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen() && !Presenter().isVisible(); }));
    // P while full screen changes nothing: the one screen is the room's, the view stays away.
    QTest::keyClick(&Form1(), Qt::Key_P);
    QTest::keyClick(&Form1(), Qt::Key_P);
    QTest::qWait(50);
    EXPECT_FALSE(Presenter().isVisible());
    ClickImage1();
    EXPECT_EQ(ShowState().SlidePos, 1) << "the show goes on while the view is out of sight";

    QTest::keyClick(&Form1(), Qt::Key_Escape);
    ASSERT_TRUE(Eventually([this] { return !Form1().isFullScreen() && Presenter().isVisible(); }));
    EXPECT_FALSE(Presenter().isFullScreen());
    EXPECT_EQ(Position(), QStringLiteral("1 / 3")) << "it caught up with the step made while away";

    // Closed by its close box, it stays closed through full screen and back.
    Presenter().close();
    QTest::keyClick(&Form1(), Qt::Key_F11);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
    QTest::keyClick(&Form1(), Qt::Key_F11);
    ASSERT_TRUE(Eventually([this] { return !Form1().isFullScreen(); }));
    QTest::qWait(50);
    EXPECT_FALSE(Presenter().isVisible());
    QTest::keyClick(&Form1(), Qt::Key_P);
    EXPECT_TRUE(Presenter().isVisible());
}

TEST_F(PresenterTest, ThePicturesMenuBringsTheSettingsBackInFullScreen) {
    StartShowAndOpen();
    auto* menu = Form1().findChild<QMenu*>(QStringLiteral("PictureMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction* action : menu->actions()) items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("ツール"), QStringLiteral("クイズ(&Q)"), QString(),
                                  QStringLiteral("終了(&X)")}));

    QTest::keyClick(&Form1(), Qt::Key_F5);
    ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); }));
    // The right button on the picture, and the menu key, open it where the menu bar is gone.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(10, 10), Image1().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&Image1(), &right);
    ASSERT_TRUE(Eventually([menu] { return menu->isVisible(); }));
    menu->hide();
    QTest::keyClick(&Form1(), Qt::Key_Menu);
    ASSERT_TRUE(Eventually([menu] { return menu->isVisible(); }));
    menu->actions().at(0)->trigger();
    menu->hide();
    ASSERT_TRUE(Eventually([this] { return Form2().isVisible(); }));
    // Over the window it belongs to.
    ASSERT_NE(Form2().windowHandle(), nullptr);
    EXPECT_EQ(Form2().windowHandle()->transientParent(), Form1().windowHandle());
    EXPECT_TRUE(ShowState().ShowRunning);
}

TEST_F(PresenterTest, EachPaintOfTheAreaReachesItOnceAndOnlyWhileItIsOpen) {
    // One picture: once the worker's news of it has come (the view shows it as next), nothing
    // but the area's paints tells the view anything.
    StartShowAndOpen(1);
    ExpectNext(0);
    ClickImage1();
    ExpectMirrorsTheRoom();
    QSignalSpy followed(&Presenter(), &PresenterWindow::followed);
    const auto followsOfOnePaint = [&] {
        QApplication::processEvents();
        followed.clear();
        Image1().repaint();
        // The mirror is told after the paint, from the event loop.
        EXPECT_EQ(followed.count(), 0);
        QApplication::processEvents();
        return followed.count();
    };
    EXPECT_EQ(followsOfOnePaint(), 1);
    // Closed by its close box and opened again before the area painted in between.
    Presenter().close();
    QTest::keyClick(&Form1(), Qt::Key_P);
    ASSERT_TRUE(Presenter().isVisible());
    EXPECT_EQ(followsOfOnePaint(), 1);
    // Closed and opened by P, several times.
    for (int round = 0; round < 3; ++round) {
        QTest::keyClick(&Form1(), Qt::Key_P);
        ASSERT_FALSE(Presenter().isVisible());
        EXPECT_EQ(followsOfOnePaint(), 0);
        QTest::keyClick(&Form1(), Qt::Key_P);
        ASSERT_TRUE(Presenter().isVisible());
    }
    EXPECT_EQ(followsOfOnePaint(), 1);
    ExpectMirrorsTheRoom();
}

/// Notes beside the pictures p0 and p1 (p2 has none), as older Windows editors and newer
/// ones write them.
class PresenterNotesTest : public PresenterTest {
protected:
    void WriteNotes() {
        std::ofstream(Dir() / "p0.txt", std::ios::binary) << "\xef\xbb\xbf"
                                                             "First: 東京\r\nsecond line\r\n";
        // "答え：京都" in Shift_JIS, beside a picture whose name is of another letter case.
        std::ofstream(Dir() / "p1.TXT", std::ios::binary) << "\x93\x9a\x82\xa6\x81\x46\x8b\x9e\x93\x73";
    }
    static QString NoteOfFile(char digit) {
        if (digit == '0') return QStringLiteral("First: 東京\nsecond line");
        if (digit == '1') return QStringLiteral("答え：京都");
        return QString();
    }
    QString NoteOfStep(int step) {
        const Show& show = ShowState();
        const fs::path& path =
            show.FileList.at(static_cast<std::size_t>(show.SlideOrder.at(static_cast<std::size_t>(step))));
        return NoteOfFile(path.filename().string()[1]);
    }
    QPlainTextEdit& NotePane(const char* name) {
        auto* pane = Presenter().findChild<QPlainTextEdit*>(QString::fromLatin1(name));
        EXPECT_NE(pane, nullptr) << name;
        return *pane;
    }
    /// What a note pane shows: nothing while hidden.
    QString Shown(const char* name) {
        QPlainTextEdit& pane = NotePane(name);
        return pane.isVisible() ? pane.toPlainText() : QString();
    }
    void ExpectNotes(const QString& now, const QString& next) {
        EXPECT_EQ(Shown("PresenterNowNote"), now);
        EXPECT_TRUE(Eventually([&] { return Shown("PresenterNextNote") == next; }))
            << Shown("PresenterNextNote").toStdString() << " for " << next.toStdString();
    }
    /// The room's window shows none of the notes: no text of it in any of its widgets, and
    /// nothing but the solid picture and its margins in the area.
    void ExpectTheRoomShowsNoNote(QColor picture) {
        for (const QWidget* widget : Form1().findChildren<QWidget*>()) {
            if (widget->window() != &Form1()) continue;
            for (const char* property : {"text", "plainText", "toolTip", "windowTitle"}) {
                const QString text = widget->property(property).toString();
                EXPECT_FALSE(text.contains(QStringLiteral("東京")) || text.contains(QStringLiteral("京都")))
                    << widget->objectName().toStdString() << " " << property;
            }
        }
        const QImage shot = Shot();
        const QColor margin = shot.pixelColor(0, 0);
        int others = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor colour = shot.pixelColor(x, y);
                if (!Near(colour, picture) && colour != margin) ++others;
            }
        }
        EXPECT_EQ(others, 0);
    }
};

TEST_F(PresenterNotesTest, ShowsTheNotesOfThePictureOnScreenAndOfTheNextOneToThePresenterOnly) {
    WritePictures(Dir(), 3);
    WriteNotes();
    ChooseAndScan(Dir());
    // Notes are neither listed nor counted.
    EXPECT_EQ(ListedNames(),
              (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
    Click(Button(2));
    QTest::keyClick(&Form1(), Qt::Key_P);
    WaitForStep();
    ASSERT_TRUE(Presenter().isVisible());
    EXPECT_EQ(Position(), QStringLiteral("0 / 3"));

    // The start card has no note; the next pane's comes with its picture.
    ExpectNext(0);
    ExpectNotes(QString(), NoteOfStep(0));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        ClickImage1();
        ExpectMirrorsTheRoom();
        ExpectNotes(NoteOfStep(step), step < 2 ? NoteOfStep(step + 1) : QString());
        ExpectTheRoomShowsNoNote(ColourOfStep(step));
    }
    // Back a step, and the same notes again.
    QTest::keyClick(&Form1(), Qt::Key_Left);
    WaitForStep();
    ExpectNotes(NoteOfStep(1), NoteOfStep(2));
    // The notes' own layout: the large pane makes room for its note below it.
    EXPECT_LT(Label("PresenterNow").geometry().bottom(), NotePane("PresenterNowNote").geometry().top());
    EXPECT_LT(Label("PresenterNext").geometry().bottom(), NotePane("PresenterNextNote").geometry().top());
    // A note is the host's to read: set once, it keeps where it was scrolled to as the room's
    // area paints again.
    QPlainTextEdit& now = NotePane("PresenterNowNote");
    QSignalSpy setAgain(&now, &QPlainTextEdit::textChanged);
    Image1().repaint();
    QApplication::processEvents();
    EXPECT_EQ(setAgain.count(), 0);
    // It takes neither the keyboard nor the right button: the picture's menu comes up over it.
    EXPECT_EQ(now.focusPolicy(), Qt::NoFocus);
    QSignalSpy menu(&Presenter(), &PresenterWindow::menuRequested);
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), now.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(now.viewport(), &right);
    EXPECT_EQ(menu.count(), 1);

    // Full screen, the notes grow with the rest.
    const int small = now.font().pixelSize();
    Presenter().resize(1440, 840);
    ASSERT_TRUE(Eventually([&] { return now.font().pixelSize() == 2 * small; })) << now.font().pixelSize();

    // A folder without notes has the layout without them.
    const QTemporaryDir plain;
    WritePictures(fs::path(plain.path().toStdString()), 2);
    MenuAction("Action1").trigger();
    ChooseAndScan(fs::path(plain.path().toStdString()));
    Click(Button(2));
    Presenter().resize(720, 420);
    ExpectNext(0);
    ClickImage1();
    ExpectNext(1);
    ExpectNotes(QString(), QString());
    EXPECT_EQ(Label("PresenterNow").geometry(), QRect(10, 10, 480, 360));
    EXPECT_EQ(Label("PresenterNext").geometry(), QRect(505, 32, 205, 154));
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST(PresenterPlace, BesideTheRoomsWindowOnItsScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize own(720, 420);
    const struct {
        const char* what;
        QRect room;
        QPoint expected;
    } cases[] = {
        {"room on the left: right of it", {0, 0, 850, 660}, {858, 0}},
        {"room on the right: left of it", {1000, 100, 850, 660}, {272, 100}},
        {"no room either side: kept on the screen", {400, 500, 1200, 660}, {0, 500}},
        {"room lower than the screen allows: pulled up", {0, 900, 850, 660}, {858, 660}},
    };
    for (const auto& c : cases) EXPECT_EQ(PresenterWindow::BesidePosition(c.room, own, screen), c.expected) << c.what;
}

TEST(PresenterElapsed, ReadsAsMinutesAndSecondsThenHours) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    const struct {
        milliseconds elapsed;
        const char* text;
    } cases[] = {
        {milliseconds(0), "0:00"},  {milliseconds(999), "0:00"},       {seconds(59), "0:59"},
        {seconds(61), "1:01"},      {seconds(3599), "59:59"},          {seconds(3600), "1:00:00"},
        {seconds(3725), "1:02:05"}, {seconds(36000 + 61), "10:01:01"}, {milliseconds(-5), "0:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresenterWindow::ElapsedText(c.elapsed), QString::fromLatin1(c.text)) << c.text;
}

}  // namespace
