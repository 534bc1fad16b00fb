#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "ui_fixture.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"

namespace {

const QColor kColours[] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};

/// The show's keys after a menu of the main window was used, when the keyboard may have
/// stayed with another widget of the window (the menu bar keeps it after Esc closed its menu).
class KeysAfterMenus : public WindowsTest {
public:
    // The ways the keyboard can end up elsewhere in the window; each leaves no menu open.
    void FileMenuClicked() {
        ASSERT_NO_FATAL_FAILURE(ClickFileMenu());
        CloseMenuByEsc();
    }
    void FileMenuByAltF() {
        Press(Qt::Key_F, Qt::AltModifier);
        ASSERT_NO_FATAL_FAILURE(ExpectMenu("File1"));
        CloseMenuByEsc();
    }
    void AltAlone() {
        // Pressed and released on its own, Alt hands the keyboard to the menu bar.
        QTest::keyPress(Form1().windowHandle(), Qt::Key_Alt);
        QTest::keyRelease(Form1().windowHandle(), Qt::Key_Alt);
    }
    /// At the end card 設定 is in front; the user looks in ファイル, then starts the next show.
    void FileMenuAtTheEndCard() {
        for (int i = 0; i < 3; ++i) ClickImage1();
        ASSERT_FALSE(ShowState().ShowRunning);
        ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form2(); }));
        ASSERT_NO_FATAL_FAILURE(FileMenuClicked());
        Click(Button(2));
        ASSERT_TRUE(Eventually([this] { return !Form2().isVisible(); }));
        Activate();
        ClickImage1();
        ASSERT_EQ(ShowState().SlidePos, 1);
    }
    void PictureMenuByRightButton() {
        ClickAt(Qt::RightButton, Image1(), Image1().rect().center());
        ASSERT_NO_FATAL_FAILURE(ExpectMenu("PictureMenu"));
        CloseMenuByEsc();
    }
    void PictureMenuByMenuKey() {
        Press(Qt::Key_Menu);
        ASSERT_NO_FATAL_FAILURE(ExpectMenu("PictureMenu"));
        CloseMenuByEsc();
    }
    void QuizSubmenu() {
        // ツール, クイズ: its submenu open, then both closed by Esc.
        Press(Qt::Key_Menu);
        ASSERT_NO_FATAL_FAILURE(ExpectMenu("PictureMenu"));
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) Press(key);
        ASSERT_NO_FATAL_FAILURE(ExpectMenu("QuizMenu"));
        Press(Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(ExpectMenu("PictureMenu"));
        CloseMenuByEsc();
    }

    /// Keys as the desktop delivers them: to the window, which hands them to the open menu or
    /// to the widget that has the keyboard, never straight to TForm1.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form1().windowHandle(), key, modifiers);
    }

    void StartShow() {
        for (int i = 0; i < 3; ++i)
            WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {600, 800}, kColours[i]);
        ChooseAndScan(Dir());
        Click(Button(2));
        Activate();
        ClickImage1();
        ASSERT_EQ(ShowState().SlidePos, 1);
    }

    void EnterFullScreen() {
        Press(Qt::Key_F5);
        ASSERT_TRUE(Eventually([this] { return Form1().isFullScreen(); })) << "F5 did not go full screen";
    }

    [[nodiscard]] static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    /// Which widget has the keyboard, for a failure's message.
    [[nodiscard]] static std::string KeyboardHolder() {
        const QWidget* widget = QApplication::focusWidget();
        if (widget == nullptr) return "none";
        return std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString();
    }

private:
    /// The window has the keyboard, as after the user clicked it or 設定 went.
    void Activate() {
        Form1().activateWindow();
        ASSERT_TRUE(Eventually([this] { return QApplication::activeWindow() == &Form1(); }));
    }
    /// A click as the desktop delivers it, so that the right button also asks for the menu.
    void ClickAt(Qt::MouseButton button, QWidget& widget, QPoint at) {
        QTest::mouseClick(Form1().windowHandle(), button, {}, widget.mapTo(&Form1(), at));
    }
    void ClickFileMenu() {
        QMenuBar& bar = *Form1().menuBar();
        ClickAt(Qt::LeftButton, bar, bar.actionGeometry(bar.actions().first()).center());
        ExpectMenu("File1");
    }
    void ExpectMenu(const char* name) {
        ASSERT_TRUE(Eventually([] { return OpenMenu() != nullptr; })) << "no menu opened";
        EXPECT_EQ(OpenMenu()->objectName(), QString::fromLatin1(name));
    }
    void CloseMenuByEsc() {
        Press(Qt::Key_Escape);
        ASSERT_TRUE(Eventually([] { return OpenMenu() == nullptr; })) << "Esc left the menu open";
    }
};

struct Trap {
    const char* name;
    void (KeysAfterMenus::*make)();
    /// Made in full screen (the picture's menu is the only menu there).
    bool inFullScreen;
};

void PrintTo(const Trap& t, std::ostream* os) {
    *os << t.name;
}

const Trap kTraps[] = {
    {"FileMenuClicked", &KeysAfterMenus::FileMenuClicked, false},
    {"FileMenuByAltF", &KeysAfterMenus::FileMenuByAltF, false},
    {"AltAlone", &KeysAfterMenus::AltAlone, false},
    {"FileMenuAtTheEndCard", &KeysAfterMenus::FileMenuAtTheEndCard, false},
    {"PictureMenuByRightButton", &KeysAfterMenus::PictureMenuByRightButton, true},
    {"PictureMenuByMenuKey", &KeysAfterMenus::PictureMenuByMenuKey, true},
    {"QuizSubmenu", &KeysAfterMenus::QuizSubmenu, true},
};

/// A key pressed once F5 has made the show full screen, on its first picture, and what it
/// must have done.
struct Check {
    const char* name;
    Qt::Key key;
    bool fullScreen;
    int pos;
    PictureView::Blank blank;
};

void PrintTo(const Check& c, std::ostream* os) {
    *os << c.name;
}

const Check kChecks[] = {
    // Esc, or a remote's "stop" button, which sends it.
    {"EscLeavesFullScreen", Qt::Key_Escape, false, 1, PictureView::Blank::None},
    {"SpaceSteps", Qt::Key_Space, true, 2, PictureView::Blank::None},
    {"LeftStepsBack", Qt::Key_Left, true, 0, PictureView::Blank::None},
    {"BBlanks", Qt::Key_B, true, 1, PictureView::Blank::Black},
};

class KeysAfterMenusTable : public KeysAfterMenus, public ::testing::WithParamInterface<std::tuple<Trap, Check>> {};

TEST_P(KeysAfterMenusTable, ReachTheShow) {
    const auto& [trap, check] = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartShow());
    if (trap.inFullScreen) {
        ASSERT_NO_FATAL_FAILURE(EnterFullScreen());
    }
    ASSERT_NO_FATAL_FAILURE((this->*trap.make)());
    ASSERT_EQ(ShowState().SlidePos, 1);
    ASSERT_NO_FATAL_FAILURE(EnterFullScreen());

    Press(check.key);
    const auto done = [&] {
        return !Form1().Controller().StepPending() && Form1().isFullScreen() == check.fullScreen &&
               ShowState().SlidePos == check.pos && Image1().blank() == check.blank;
    };
    EXPECT_TRUE(Eventually(done)) << "full screen " << Form1().isFullScreen() << ", step " << ShowState().SlidePos
                                  << ", blank " << static_cast<int>(Image1().blank()) << ", the keyboard with "
                                  << KeyboardHolder();
    // The key acted once, and on nothing else.
    QCoreApplication::processEvents();
    EXPECT_TRUE(done());
    EXPECT_EQ(OpenMenu(), nullptr) << "the key opened " << OpenMenu()->objectName().toStdString();
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(TrapsAndKeys, KeysAfterMenusTable,
                         ::testing::Combine(::testing::ValuesIn(kTraps), ::testing::ValuesIn(kChecks)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_then_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
