#include "desktop/keyboard_keeper.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Two top-level windows: the one that keeps the keyboard, and one shown beside it. The
// offscreen platform activates every window it shows, as KWin does.
struct Windows {
    Windows() {
        keeper.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&keeper));
    }
    void Show() {
        shown.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
    }
    void DesktopActivatesShown() { shown.activateWindow(); }
    /// Which window has the keyboard once things have settled.
    QWidget* Active() {
        QTest::qWait(100);
        if (keeper.isActiveWindow()) return &keeper;
        if (shown.isActiveWindow()) return &shown;
        return nullptr;
    }
    QWidget keeper;
    QWidget shown;
};

TEST(KeyboardKeeper, TakesTheKeyboardBackOnlyFromAWindowTheProgramJustShowed) {
    struct Case {
        const char* what;
        bool justShown;
        bool clickedInto;
        bool keeperGetsItBack;
    };
    const Case cases[] = {
        {"activated by the desktop as it maps", true, false, true},
        {"the user clicked into it", true, true, false},
        {"the user went to it later (Alt+Tab)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Windows windows;
        auto* keeper = new KeyboardKeeper(windows.keeper, windows.shown);
        if (c.justShown) {
            keeper->Expect();
            windows.Show();
        } else {
            windows.Show();
            windows.keeper.activateWindow();
            ASSERT_EQ(windows.Active(), &windows.keeper);
        }
        if (c.clickedInto) {
            // Placed again (another screen), and the user clicks into it at once.
            ASSERT_EQ(windows.Active(), &windows.keeper);
            keeper->Expect();
            QTest::mouseClick(&windows.shown, Qt::LeftButton);
        }
        windows.DesktopActivatesShown();
        EXPECT_EQ(windows.Active(), c.keeperGetsItBack ? &windows.keeper : &windows.shown);
    }
}

TEST(KeyboardKeeper, TakesItBackOncePerShowing) {
    Windows windows;
    auto* keeper = new KeyboardKeeper(windows.keeper, windows.shown);
    keeper->Expect();
    windows.Show();
    ASSERT_EQ(windows.Active(), &windows.keeper);
    // The user's own move to the window a moment later stays.
    windows.DesktopActivatesShown();
    EXPECT_EQ(windows.Active(), &windows.shown);
}

}  // namespace
