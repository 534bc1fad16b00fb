/*
 * Drives the real start-up windows through the WindowsTest fixture, checking what the user sees
 * and what the menus and close paths do. Each test reaches Form1, Form2 and their children through
 * the fixture's accessors, so every check runs against the windows as they are created at
 * start-up. The tests cover layout and captions, the menu's shape and actions, how the settings
 * window survives being closed, and that either exit path leaves no window visible.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace {

TEST_F(WindowsTest, StartUpShowsBothWindowsWithAnEmptyPictureArea) {
    EXPECT_TRUE(Form1().isVisible());
    EXPECT_TRUE(Form2().isVisible());
    EXPECT_EQ(Form1().windowTitle(), QStringLiteral("Sorimbel"));
    EXPECT_EQ(Form2().windowTitle(), QStringLiteral("設定"));
    EXPECT_TRUE(Form2().isWindow());
    EXPECT_EQ(Form2().parentWidget(), &Form1());
    EXPECT_EQ(Form1().centralWidget(), &Image1());
    EXPECT_EQ(Image1().size(), QSize(831, 612));
    EXPECT_EQ(Form2().size(), QSize(418, 329));

    // Before any show the area is the window colour and clicks on it change nothing.
    ClickImage1();
    const QImage shot = Shot();
    // These are the top-left, centre and bottom-right pixels of the 831×612 area; the last valid
    // coordinate is 830,611.
    for (const QPoint p : {QPoint(0, 0), QPoint(415, 306), QPoint(830, 611)})
        EXPECT_EQ(QColor(shot.pixel(p)), WindowColour()) << p.x() << "," << p.y();
    EXPECT_FALSE(Image1().HasPicture());
    EXPECT_FALSE(ShowState().ShowRunning);
}

TEST_F(WindowsTest, SettingsControlsHaveTheirDesignedPlacesCaptionsFontsAndTabOrder) {
    struct Control {
        const char* name;
        QRect geometry;
        QString caption;
        int fontPixels;
    };
    // The row order is also the expected tab order, and fontPixels is compared with
    // QFont::pixelSize.
    const Control controls[] = {
        {"ListBox1", {8, 40, 345, 161}, {}, 11},
        {"Button1", {8, 8, 81, 25}, QStringLiteral("フォルダ指定"), 11},
        {"Button2", {136, 216, 129, 41}, QStringLiteral("▼"), 21},
        {"CheckBox1", {168, 288, 97, 17}, QStringLiteral("答あり"), 11},
        {"CheckBox2", {24, 288, 97, 17}, QStringLiteral("タイトルあり"), 11},
        {"Button3", {367, 72, 43, 41}, QStringLiteral("↑"), 21},
        {"Button4", {367, 127, 43, 42}, QStringLiteral("↓"), 21},
    };
    QWidget* previous = nullptr;
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = Form2().findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry);
        EXPECT_EQ(widget->font().pixelSize(), c.fontPixels);
        // Only buttons and check boxes have a caption to check; ListBox1's empty caption is never
        // compared.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        // Tab order follows the table.
        if (previous) {
            QWidget* next = previous->nextInFocusChain();
            while (next && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
            EXPECT_EQ(next, widget);
        }
        previous = widget;
    }
    EXPECT_FALSE(CheckBox(1).isChecked());
    EXPECT_FALSE(CheckBox(2).isChecked());
    // The face actually drawn with, not just the one asked for.
    EXPECT_EQ(QFontInfo(Button(2).font()).family(), QStringLiteral("Noto Sans CJK JP"));
}

TEST_F(WindowsTest, MenuHoldsToolSeparatorAndExit) {
    auto* bar = Form1().findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    auto* file = Form1().findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    // The bar must hold exactly one entry, the File1 menu.
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().front(), file->menuAction());
    EXPECT_EQ(file->title(), QStringLiteral("ファイル(&F)"));

    const QList<QAction*> items = file->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("Tool"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("ツール"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("N1"));
    EXPECT_EQ(items[2]->objectName(), QStringLiteral("Exit1"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("終了(&X)"));
    EXPECT_EQ(MenuAction("FileExit1").text(), QStringLiteral("終了(&X)"));
    // Exit1 in the menu and the separate FileExit1 action must carry the same tool tip and status
    // tip.
    for (QAction* exit : {items[2], &MenuAction("FileExit1")}) {
        EXPECT_EQ(exit->toolTip(), QStringLiteral("終了"));
        EXPECT_EQ(exit->statusTip(), QStringLiteral("アプリケーションを終了する"));
    }
}

TEST_F(WindowsTest, MenuItemsRunTheirActions) {
    auto* file = Form1().findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    // The settings window is closed first, so its visibility afterwards shows that ツール reopened
    // it.
    ASSERT_TRUE(Form2().close());
    file->actions()[0]->trigger();  // ツール
    EXPECT_TRUE(Form2().isVisible());
    file->actions()[2]->trigger();  // 終了(&X)
    EXPECT_FALSE(Form1().isVisible());
}

TEST_F(WindowsTest, ClosedSettingsWindowIsHiddenAndToolBringsItBackAsItWas) {
    CheckBox(1).setChecked(true);
    // The QPointer would become null if closing deleted the window, so this check proves it was
    // only hidden.
    const QPointer<QWidget> form2 = &Form2();
    ASSERT_TRUE(Form2().close());
    EXPECT_FALSE(Form2().isVisible());
    ASSERT_FALSE(form2.isNull());

    MenuAction("Action1").trigger();
    EXPECT_TRUE(Form2().isVisible());
    // The tick survives because the same widget is shown again rather than a new one.
    EXPECT_TRUE(CheckBox(1).isChecked());

    // While it is open, "ツール" just keeps it there.
    MenuAction("Action1").trigger();
    EXPECT_TRUE(Form2().isVisible());
}

TEST_F(WindowsTest, ExitAndCloseBoxEndTheProgramWhileTheSettingsWindowIsOpen) {
    // Both passes run in one test, and Form1 is shown again at the start of each because the
    // previous pass closed it.
    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "終了" : "close box");
        Form1().show();
        MenuAction("Action1").trigger();
        ASSERT_TRUE(Form2().isVisible());
        if (byMenu) MenuAction("FileExit1").trigger();
        else Form1().close();
        // No window is left open, so the application's event loop ends.
        for (const QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
}

}  // namespace
