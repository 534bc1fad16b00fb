/*
 * Tests moving an entry in the shown list. MoveTarget computes the destination row from a selected
 * row and a step. The up and down buttons, Button(3) and Button(4), reorder only the list box's
 * names. ShowState().FileList keeps its scanned order, and the moved name stays selected.
 */
#include <optional>
#include <vector>

#include <QListWidget>
#include <QPushButton>

#include "ui_fixture.h"
#include "windows/move_entry.h"

namespace {

TEST(MoveTarget, StaysInsideTheListAndNeedsASelection) {
    struct Case {
        int count, selected, delta;
        std::optional<int> target;
    };
    // The result is nullopt when the selection lies outside 0..count-1 or when selected+delta
    // would. For example, count 5, selected 4 and delta +1 gives 5, so nothing moves, and a list
    // of one entry or none never moves.
    const Case cases[] = {
        {5, 1, +1, 2},
        {5, 3, -1, 2},
        {5, 0, -1, std::nullopt},
        {5, 4, +1, std::nullopt},
        {5, 0, +1, 1},
        {5, 4, -1, 3},
        {5, -1, +1, std::nullopt},
        {5, 5, -1, std::nullopt},
        {1, 0, +1, std::nullopt},
        {1, 0, -1, std::nullopt},
        {0, 0, +1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveTarget(c.count, c.selected, c.delta), c.target)
            << c.count << " " << c.selected << " " << c.delta;
}

TEST_F(WindowsTest, UpAndDownMoveOnlyTheShownNamesAndKeepTheSelection) {
    for (int i = 0; i < 5; ++i) WriteSolidJpeg(Dir() / ("n" + std::to_string(i) + ".jpg"), {8, 8}, Qt::gray);
    ChooseAndScan(Dir());
    const QStringList scanned = ListedNames();
    ASSERT_EQ(scanned.size(), 5);
    const std::vector<std::filesystem::path> fileList = ShowState().FileList;

    struct Case {
        const char* what;
        int selected;            // -1: nothing selected
        int button;              // 3: "↑", 4: "↓"
        std::vector<int> order;  // the scanned names' indexes as shown afterwards
        int selectedAfter;
    };
    // Moving down from row 1 swaps rows 1 and 2, and the selection follows to row 2. At either
    // end, both the order and the selection stay as they were.
    const Case cases[] = {
        {"up on the first", 0, 3, {0, 1, 2, 3, 4}, 0},    {"down on the last", 4, 4, {0, 1, 2, 3, 4}, 4},
        {"down in the middle", 1, 4, {0, 2, 1, 3, 4}, 2}, {"up in the middle", 3, 3, {0, 1, 3, 2, 4}, 2},
        {"down on the first", 0, 4, {1, 0, 2, 3, 4}, 1},  {"up on the last", 4, 3, {0, 1, 2, 4, 3}, 3},
        {"nothing selected", -1, 4, {0, 1, 2, 3, 4}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scan before each case restores the scanned order, so moves from earlier cases
        // don't carry over.
        ChooseAndScan(Dir());
        ASSERT_EQ(ListedNames(), scanned);
        if (c.selected >= 0) ListBox1().setCurrentRow(c.selected);
        Click(Button(c.button));
        QStringList expected;
        for (const int i : c.order) expected.append(scanned[i]);
        EXPECT_EQ(ListedNames(), expected);
        const QList<QListWidgetItem*> selected = ListBox1().selectedItems();
        if (c.selectedAfter < 0) {
            EXPECT_TRUE(selected.isEmpty());
        } else {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(ListBox1().row(selected.front()), c.selectedAfter);
        }
        // Only the displayed names move; the file list behind them keeps its order.
        EXPECT_EQ(ShowState().FileList, fileList);
    }

    // Repeated presses keep moving the same name.
    ChooseAndScan(Dir());
    ListBox1().setCurrentRow(0);
    // Because the selection moves with the name, four presses of down carry the first of five
    // names to the bottom.
    for (int i = 0; i < 4; ++i) Click(Button(4));
    EXPECT_EQ(ListedNames().back(), scanned.front());
    EXPECT_EQ(ShowState().FileList, fileList);
}

}  // namespace
