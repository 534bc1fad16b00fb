/*
 * Simulates drag and drop onto Form2 and checks that only a single existing local folder replaces
 * the slides chosen earlier through the dialog. Each parameterised case fills a QMimeData from a
 * temporary folder and one file in it. DragAndDrop then sends the enter, the move and the drop in
 * that order. The test compares the listed names and ShowState's slide count and file list against
 * either the dropped folder or the untouched first scan. Two more tests cover a folder removed
 * between the enter and the drop, and a folder whose path bytes arrive percent-encoded in a
 * text/uri-list. Every test also expects recorder_ to hold no reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// One drag scenario: name labels the instance through PrintTo and the name generator, fill builds
// the mime data, and accepted is the verdict expected for the enter, the move and the drop alike.
struct DropCase {
    const char* name;
    /// The dragged data, given the folder with the new pictures and one picture file in it.
    std::function<void(QMimeData&, const fs::path& folder, const fs::path& file)> fill;
    bool accepted;
};

// Lets gtest print a case by its name rather than dumping the struct's bytes, std::function
// included.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

QUrl Local(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

class DropTest : public WindowsTest {
protected:
    /// Sends the drag's entry, a move and the drop to Form2; returns whether the entry was accepted.
    bool DragAndDrop(const QMimeData& mime) {
        // Each event is ignored before sending because a Qt event starts out accepted, so
        // isAccepted afterwards reflects only Form2's handler.
        const QPoint at(200, 120);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(&Form2(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        move.ignore();
        QApplication::sendEvent(&Form2(), &move);
        // The move and the drop must agree with the enter's verdict, so a handler that accepts the
        // entry but rejects the drop, or the reverse, fails here.
        EXPECT_EQ(move.isAccepted(), enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(&Form2(), &drop);
        EXPECT_EQ(drop.isAccepted(), enter.isAccepted());
        return enter.isAccepted();
    }
};

class PresentDrop : public DropTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PresentDrop, ScansOneLocalFolderAndNothingElse) {
    const DropCase& c = GetParam();
    // Drops reach Form2's handlers only if the widget accepts drops.
    EXPECT_TRUE(Form2().acceptDrops());
    // First the folder from the dialog, with one picture.
    const fs::path first = Dir() / "first";
    fs::create_directory(first);
    WriteSolidJpeg(first / "old.jpg", {40, 30}, Qt::red);
    // A first scan sets a known state, one slide old.jpg, that a refused drag must leave
    // untouched.
    ChooseAndScan(first);
    ASSERT_EQ(ListedNames(), QStringList{QStringLiteral("old.jpg")});

    const fs::path dropped = Dir() / "dropped";
    fs::create_directory(dropped);
    WriteSolidJpeg(dropped / "a.jpg", {40, 30}, Qt::green);
    // The upper-case extension must still be picked up by the scan.
    WriteSolidJpeg(dropped / "b.JPG", {40, 30}, Qt::blue);
    // A directory with a picture-like name must not be listed as a picture.
    fs::create_directory(dropped / "sub.jpg");
    QMimeData mime;
    c.fill(mime, dropped, dropped / "a.jpg");

    EXPECT_EQ(DragAndDrop(mime), c.accepted);
    if (c.accepted) {
        QStringList names = ListedNames();
        // Sorted because this test does not check the scan's order.
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.JPG")}));
        EXPECT_EQ(ShowState().SlideCount, 2);
        ASSERT_EQ(ShowState().FileList.size(), 2u);
        // Every slide must come from the dropped folder, none left over from first.
        for (const fs::path& p : ShowState().FileList) EXPECT_EQ(p.parent_path(), dropped);
    } else {
        EXPECT_EQ(ListedNames(), QStringList{QStringLiteral("old.jpg")});
        EXPECT_EQ(ShowState().SlideCount, 1);
        ASSERT_EQ(ShowState().FileList.size(), 1u);
        EXPECT_EQ(ShowState().FileList[0], first / "old.jpg");
    }
    // Any reports are joined with semicolons into the failure message.
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Drags, PresentDrop,
    ::testing::Values(
        DropCase{"Folder", [](QMimeData& m, const fs::path& d, const fs::path&) { m.setUrls({Local(d)}); }, true},
        DropCase{"FolderWithTrailingSlash",
                 [](QMimeData& m, const fs::path& d, const fs::path&) { m.setUrls({Local(d.string() + "/")}); },
                 true},
        DropCase{"PictureFile", [](QMimeData& m, const fs::path&, const fs::path& f) { m.setUrls({Local(f)}); },
                 false},
        DropCase{"TwoFolders",
                 [](QMimeData& m, const fs::path& d, const fs::path&) {
                     // Two URLs, even two local folders, are refused.
                     m.setUrls({Local(d), Local(d.parent_path())});
                 },
                 false},
        DropCase{"RemoteFolder",
                 [](QMimeData& m, const fs::path&, const fs::path&) {
                     // A non-file URL is refused although it ends in a slash like a folder.
                     m.setUrls({QUrl(QStringLiteral("sftp://pictures.example.invalid/quiz/"))});
                 },
                 false},
        DropCase{"MissingFolder",
                 [](QMimeData& m, const fs::path& d, const fs::path&) { m.setUrls({Local(d / "gone")}); }, false},
        DropCase{
            "PlainText",
            [](QMimeData& m, const fs::path& d, const fs::path&) { m.setText(QString::fromStdString(d.string())); },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// The enter is accepted while the folder exists; once it is removed, the drop must be refused,
// nothing listed and no report raised.
TEST_F(DropTest, FolderGoneBeforeTheDropIsIgnored) {
    const fs::path dropped = Dir() / "dropped";
    fs::create_directory(dropped);
    QMimeData mime;
    mime.setUrls({Local(dropped)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(&Form2(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    // fs::remove deletes only an empty directory, which dropped is here.
    fs::remove(dropped);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(&Form2(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(ListBox1().count(), 0);
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

TEST_F(DropTest, FolderWhoseNameIsNotUtf8ScansWithItsRealBytes) {
    // Shift-JIS names, as a zip made on a Japanese Windows machine leaves them.
    const fs::path top = Dir() / "\x83\x4e\x83\x43\x83\x59";  // クイズ
    // Both path components are given as raw bytes rather than UTF-8 text.
    const fs::path dropped = top / "\x96\xe2\x91\xe8";        // 問題
    fs::create_directories(dropped);
    WriteSolidJpeg(dropped / "1.jpg", {40, 30}, Qt::green);
    WriteSolidJpeg(dropped / "2.jpg", {40, 30}, Qt::blue);
    // A file manager's drag: the bytes percent-encoded in a text/uri-list.
    const QByteArray url = "file://" + QByteArray::fromStdString(dropped.native()).toPercentEncoding("/") + "\r\n";
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), url);

    EXPECT_TRUE(DragAndDrop(mime));
    EXPECT_EQ(ListedNames(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
    ASSERT_EQ(ShowState().FileList.size(), 2u);
    // The stored path must equal the on-disk bytes, not a re-encoded name.
    EXPECT_EQ(ShowState().FileList[0], dropped / "1.jpg");
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the test.
    fs::remove_all(top, ec);  // QTemporaryDir cannot remove names that are not UTF-8
}

}  // namespace
