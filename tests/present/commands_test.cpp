/*
 * Checks the command table from Commands() two ways. The first test goes through every row's key
 * bindings and turns each shift rule into the presses it accepts. It requires that CommandFor maps
 * each press to its own row, that no key-and-Shift pair is bound twice, that auto-repeat and
 * Control chords map to nothing, and that the key's name appears in the row's help line.
 * CommandWalk then takes one row index at a time: it starts a four-picture show with the presenter
 * view visible, presses the row's first key and triggers its menu item, and expects the help
 * line's state, or an outward effect string, to change.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "keys/commands.h"
#include "keys/key_help.h"
#include "presenter/presenter_overview.h"
#include "presenter/presenter_window.h"
#include "ui_fixture.h"
#include "windows/main_window.h"

namespace {

// Only a binding that requires Shift is pressed with it; a binding with any other shift rule
// presses the bare key.
Qt::KeyboardModifiers ModifiersOf(const KeyBinding& binding) {
    return binding.shift == KeyBinding::Shift::With ? Qt::ShiftModifier : Qt::NoModifier;
}

/// The row whose line in the keys at a glance tells what `row` does.
const CommandRow& LineOf(const CommandRow& row) {
    // Walks the table in order and keeps the last row with help keys at or before `row`, so rows
    // without a line of their own share the one above. Example: if row 3 has helpKeys and rows 4
    // and 5 do not, both map to row 3.
    const CommandRow* line = nullptr;
    for (const CommandRow& each : Commands()) {
        if (each.helpKeys != nullptr) line = &each;
        if (&each == &row) break;
    }
    return *line;
}

TEST(CommandTable, EveryKeyReachesItsOwnRowAndIsNamedWhereTheMenuAndTheHelpShowIt) {
    // Pairs of key code and Shift held, across all rows; emplace returns false for a pair already
    // claimed.
    std::set<std::pair<int, bool>> bound;
    for (const CommandRow& row : Commands()) {
        const QString line = QString::fromUtf8(LineOf(row).helpKeys);
        for (const KeyBinding& binding : row.keys) {
            SCOPED_TRACE(KeyName(binding).toStdString());
            // Each binding is tried both with and without Shift, and the combination its rule
            // forbids is skipped; a rule that is neither With nor Without claims both pairs.
            for (const bool shift : {false, true}) {
                if (binding.shift == KeyBinding::Shift::With && !shift) continue;
                if (binding.shift == KeyBinding::Shift::Without && shift) continue;
                EXPECT_TRUE(bound.emplace(binding.key, shift).second) << "bound twice";
                const QKeyEvent press(QEvent::KeyPress, binding.key, shift ? Qt::ShiftModifier : Qt::NoModifier);
                EXPECT_EQ(CommandFor(press), &row);
                // Held down or with a chord, no key calls anything.
                const QKeyEvent held(QEvent::KeyPress, binding.key, ModifiersOf(binding), QString(), true);
                EXPECT_EQ(CommandFor(held), nullptr);
                const QKeyEvent chord(QEvent::KeyPress, binding.key, ModifiersOf(binding) | Qt::ControlModifier);
                EXPECT_EQ(CommandFor(chord), nullptr);
            }
            // The help line is split on spaces, so the key name must appear there as a whole word.
            EXPECT_TRUE(line.split(QLatin1Char(' ')).contains(KeyName(binding)))
                << "its help line is " << line.toStdString();
        }
        if (row.menuName != nullptr) {
            const QString caption = row.menuCaption(KeyStates{});
            // The tab and key name are appended to the caption from the row itself, which the walk
            // checks further down.
            EXPECT_FALSE(caption.contains(QLatin1Char('\t'))) << "the key is added from the row";
        }
        // A row that only tells has no key either.
        if (row.action == nullptr) {
            EXPECT_TRUE(row.keys.empty());
        }
    }
}

/// One row of the table, walked in the real windows: its key pressed in the picture window
/// and its menu item triggered do what its help line says.
class CommandWalk : public WindowsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        for (int i = 0; i < 4; ++i)
            WriteSolidJpeg(Dir() / ("p" + std::to_string(i) + ".jpg"), {400, 300}, QColor(40 * i, 90, 160));
        ChooseAndScan(Dir());
        Click(Button(2));
        ASSERT_TRUE(ShowState().ShowRunning);
        ClickImage1();
        // The view in sight, for the keys that act only there.
        Press(Qt::Key_P);
        ASSERT_TRUE(Eventually([this] { return View() != nullptr && View()->isVisible(); }));
    }
    const CommandRow& Row() const { return Commands()[static_cast<std::size_t>(GetParam())]; }
    PresenterWindow* View() { return Form1().Controller().Presenter(); }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&Form1(), static_cast<Qt::Key>(key), modifiers);
        WaitForStep();
    }
    /// What the row's line in the keys at a glance says now.
    QString LineState() {
        const CommandRow& line = LineOf(Row());
        return line.helpState != nullptr ? line.helpState(Form1().Controller().States()) : QString();
    }
    /// What the rows without a state do, seen from outside.
    std::string Effect() {
        PresenterWindow* view = View();
        // Joins slide position, overview, digits, room help, view help and picture menu visibility
        // with slashes, so a change in any one of them changes the string.
        return std::to_string(ShowState().SlidePos) + "/" + std::to_string(view->Overview().IsOpen()) + "/" +
               view->Digits().toStdString() + "/" + std::to_string(Form1().Controller().RoomHelp().IsOpen()) + "/" +
               std::to_string(view->Help().IsOpen()) + "/" +
               std::to_string(Form1().findChild<QMenu*>(QStringLiteral("PictureMenu"))->isVisible());
    }
};

TEST_P(CommandWalk, ItsKeyAndItsMenuItemDoWhatItsHelpLineSays) {
    const CommandRow& row = Row();
    SCOPED_TRACE(QString::fromUtf8(LineOf(row).helpKeys).toStdString());
    if (!row.keys.empty()) {
        const KeyBinding& key = row.keys.front();
        // Esc leaves full screen, and back goes back from where forward went.
        if (row.action == &CommandActions::LeaveFullScreen) Press(Qt::Key_F5);
        if (row.action == &CommandActions::Back) Press(Qt::Key_Space);
        const QString state = LineState();
        const std::string effect = Effect();
        Press(key.key, ModifiersOf(key));
        QTest::qWait(20);
        if (LineOf(row).helpState != nullptr) {
            EXPECT_NE(LineState(), state) << "the key changed nothing its line tells";
        } else {
            EXPECT_NE(Effect(), effect) << "the key did nothing";
        }
        // Closes the picture menu if the key opened it, so the menu item is triggered from a
        // closed menu.
        if (auto* menu = Form1().findChild<QMenu*>(QStringLiteral("PictureMenu")); menu->isVisible()) menu->close();
    }
    if (row.menuName != nullptr && row.action != nullptr) {
        QAction& item = MenuAction(row.menuName);
        if (!row.keys.empty()) {
            EXPECT_TRUE(item.text().endsWith(QLatin1Char('\t') + KeyName(row.keys.front())));
        }
        const QString state = LineState();
        item.trigger();
        WaitForStep();
        // A choice already made (the way shown first) changes nothing.
        if (!(row.checked != nullptr && row.submenuName != nullptr && state == LineState())) {
            EXPECT_NE(LineState(), state) << "the menu item changed nothing the line tells";
        }
        if (row.checked != nullptr) {
            EXPECT_EQ(item.isChecked(), row.checked(Form1().Controller().States()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, CommandWalk, ::testing::Range(0, static_cast<int>(Commands().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const CommandRow& row = Commands()[static_cast<std::size_t>(info.param)];
                             // Rows without a menu name are named "Row", and the appended index
                             // keeps every name unique.
                             std::string name = row.menuName != nullptr ? row.menuName : "Row";
                             return name + std::to_string(info.param);
                         });

}  // namespace
