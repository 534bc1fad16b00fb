/*
 * Drives the whole program through its windows, using WindowsTest. Folders are scanned by clicking
 * Button1 with a fixed dialog answer. The show is started with Button2, and each step is advanced
 * by clicking Image1. Each drawn picture is found by its solid colour, through colourOf_ and the
 * show's SlideOrder. Pixel positions assume the default 831 x 612 picture area.
 */
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

// Six colours, so ScanPictures handles at most six pictures.
const QColor kColours[] = {QColor(220, 30, 30),  QColor(30, 200, 30),  QColor(30, 30, 220),
                           QColor(230, 220, 30), QColor(220, 30, 220), QColor(30, 210, 210)};

// A portrait picture: in the 831 x 612 area it lands at 459 x 612, offset (186, 0).
const QSize kPortrait(600, 800);
// The middle of the 831 x 612 area, inside any fitted picture.
const QPoint kCentre(415, 306);
// Left of the portrait's 186-pixel margin, so it must show the window colour.
const QPoint kBesidePortrait(100, 306);

// colourOf_ persists for one test, since gtest builds a new fixture per test.
class ShowRunTest : public WindowsTest {
protected:
    /// Writes `count` solid pictures p0.jpg.. in distinct colours and scans the folder.
    void ScanPictures(int count) {
        // Each picture's file name is p plus its index, so each path maps to one colour.
        for (int i = 0; i < count; ++i) {
            const fs::path path = Dir() / ("p" + std::to_string(i) + ".jpg");
            WriteSolidJpeg(path, kPortrait, kColours[i]);
            colourOf_[path] = kColours[i];
        }
        ChooseAndScan(Dir());
        // The scan must have accepted every written picture.
        ASSERT_EQ(ShowState().SlideCount, count);
    }

    /// The colour of the picture that step `step` shows.
    QColor ColourOfStep(int step) {
        // A step's slide number indexes FileList, and the file's path finds its colour.
        const Show& show = ShowState();
        return colourOf_.at(show.FileList.at(static_cast<std::size_t>(show.SlideOrder.at(step))));
    }

    /// Checks that Image1 shows a card: black, with white text starting near the corner
    /// its text length gives, x = W div 2 - (L div 2) * 36, y = H div 2 - 18.
    void ExpectCard(int length) {
        // For the start card, length 12: x = 415 - 6*36 = 199 and y = 306 - 18 = 288. For the end
        // card, length 6: x = 415 - 3*36 = 307.
        const QImage shot = Shot();
        const int x = 831 / 2 - (length / 2) * 36;
        const int y = 612 / 2 - 18;
        // Both corners must be black, so the card fills the area except its last row.
        EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::black));
        EXPECT_EQ(QColor(shot.pixel(825, 600)), QColor(Qt::black));
        // Made at the area's size, the card is fitted to 831 x 611: the last row stays empty.
        EXPECT_EQ(QColor(shot.pixel(415, 611)), WindowColour());
        // Starting at the image size means that, if no bright pixel is found, left stays at 831
        // and the check x + 16 fails.
        int left = shot.width(), top = shot.height();
        // Row 611 is skipped; it shows the window colour, not the card.
        for (int py = 0; py < 611; ++py)
            for (int px = 0; px < shot.width(); ++px)
                if (QColor(shot.pixel(px, py)).lightness() > 200) {
                    left = std::min(left, px);
                    top = std::min(top, py);
                }
        // Up to 16 pixels right of and 24 below the computed corner are allowed, for the glyph's
        // own side bearing and ascent.
        EXPECT_GE(left, x);
        EXPECT_LE(left, x + 16);
        EXPECT_GE(top, y);
        EXPECT_LE(top, y + 24);
    }

    /// Checks that Image1 shows the portrait picture of `colour`, fitted and centred.
    void ExpectPortrait(QColor colour) {
        // The colour is compared with a tolerance, as JPEG coding shifts solid colours slightly.
        const QImage shot = Shot();
        EXPECT_TRUE(Near(shot.pixel(kCentre), colour))
            << QColor(shot.pixel(kCentre)).name().toStdString() << " != " << colour.name().toStdString();
        // x = 190 is just inside the portrait's left edge at 186, on the top row.
        EXPECT_TRUE(Near(shot.pixel(190, 5), colour));
        EXPECT_EQ(QColor(shot.pixel(kBesidePortrait)), WindowColour());
        // 183 and 647 lie just outside the portrait's span of 186 to 645.
        EXPECT_EQ(QColor(shot.pixel(183, 306)), WindowColour());
        EXPECT_EQ(QColor(shot.pixel(647, 306)), WindowColour());
    }

    // Checks both the view's state and its drawn pixels, so an empty view that still paints a
    // picture fails.
    void ExpectEmptyArea() {
        EXPECT_FALSE(Image1().HasPicture());
        EXPECT_EQ(QColor(Shot().pixel(kCentre)), WindowColour());
    }

    // Filled by ScanPictures and read by ColourOfStep.
    std::map<fs::path, QColor> colourOf_;
};

// Of the six entries written, three are counted. c.jpeg, the PNG and the folder named e.jpg are
// not among them; upper-case JPG and a name that is not UTF-8 are.
TEST_F(ShowRunTest, ScanListsTheAcceptedNamesInTheModelsOrder) {
    WriteSolidJpeg(Dir() / "a.JPG", kPortrait, kColours[0]);
    WriteSolidJpeg(Dir() / "b.jpg", kPortrait, kColours[1]);
    WriteSolidJpeg(Dir() / "c.jpeg", kPortrait, kColours[2]);
    WriteSolidJpeg(Dir() / "d.png", kPortrait, kColours[3]);
    fs::create_directory(Dir() / "e.jpg");
    // Not valid UTF-8: still listed, with replacement characters.
    WriteSolidJpeg(Dir() / std::string("\xff\xfe.jpg"), kPortrait, kColours[4]);

    ChooseAndScan(Dir());
    ASSERT_EQ(ShowState().SlideCount, 3);
    QStringList expected;
    // The expected list follows the model's Names in order, decoded the same local 8-bit way, so
    // the check also pins the listing's order.
    for (const fs::path& name : ShowState().Names) expected.append(QString::fromLocal8Bit(name.native()));
    EXPECT_EQ(ListedNames(), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("a.JPG")));
    EXPECT_TRUE(expected.contains(QStringLiteral("b.jpg")));
    EXPECT_TRUE(expected.contains(QString(QChar::ReplacementCharacter) + QChar::ReplacementCharacter +
                                  QStringLiteral(".jpg")));

    // Cancelling the dialog keeps the list and the count.
    ChooseAndScan(std::nullopt);
    EXPECT_EQ(ListedNames(), expected);
    EXPECT_EQ(ShowState().SlideCount, 3);

    // A rescan replaces the list, also with an empty folder.
    const fs::path empty = Dir() / "empty";
    fs::create_directory(empty);
    ChooseAndScan(empty);
    EXPECT_EQ(ListBox1().count(), 0);
    EXPECT_EQ(ShowState().SlideCount, 0);
    // Neither a cancel nor an empty folder produces an error report.
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

// A scan of a missing folder yields exactly one report with this text, clears the earlier
// two-picture list, and leaves Form2 open.
TEST_F(ShowRunTest, FailedScanIsReportedOnceAndLeavesTheListEmpty) {
    ScanPictures(2);
    ChooseAndScan(Dir() / "gone");
    EXPECT_EQ(recorder_.reports, QStringList{QStringLiteral("指定されたパスが見つかりません.")});
    EXPECT_EQ(ListBox1().count(), 0);
    EXPECT_EQ(ShowState().SlideCount, 0);
    EXPECT_TRUE(Form2().isVisible());
}

// Button2 with nothing scanned: the show does not start, Form2 stays, and the area remains empty.
TEST_F(ShowRunTest, StartWithoutPicturesDoesNothing) {
    Click(Button(2));
    EXPECT_TRUE(Form2().isVisible());
    EXPECT_FALSE(ShowState().ShowRunning);
    ExpectEmptyArea();
}

// `pictures` is how many are scanned. `shown` is the SlideCount expected once the show starts.
struct Options {
    bool answers;
    bool title;
    int pictures;
    int shown;
};

// Lets gtest print a parameter in failure messages.
void PrintTo(const Options& o, std::ostream* out) {
    *out << "answers " << o.answers << ", title " << o.title << ", " << o.pictures << " pictures";
}

class FullShowTest : public ShowRunTest, public ::testing::WithParamInterface<Options> {};

// Traces a whole show. The start card comes first, then each step's picture in SlideOrder, then
// the end card. After the end card, further clicks change nothing. With answers on, 5 scanned
// pictures give 4 shown, and with the title too, 4 give 3.
TEST_P(FullShowTest, ShowsStartCardEveryPictureInOrderThenEndCard) {
    const Options o = GetParam();
    ScanPictures(o.pictures);
    CheckBox(1).setChecked(o.answers);
    CheckBox(2).setChecked(o.title);

    Click(Button(2));
    EXPECT_FALSE(Form2().isVisible());
    ASSERT_TRUE(ShowState().ShowRunning);
    ASSERT_EQ(ShowState().SlideCount, o.shown);
    ExpectCard(12);

    for (int step = 0; step < o.shown; ++step) {
        SCOPED_TRACE(step);
        ClickImage1();
        ExpectPortrait(ColourOfStep(step));
    }
    // With the title option the first picture of the folder leads.
    if (o.title) {
        EXPECT_EQ(ShowState().SlideOrder.at(0), 0);
    }

    ClickImage1();
    ExpectCard(6);
    EXPECT_TRUE(Form2().isVisible());
    EXPECT_FALSE(ShowState().ShowRunning);

    // After the end card clicks do nothing; the card stays.
    const QImage endCard = Shot();
    // The position is recorded to prove that later clicks do not move it.
    const int position = ShowState().SlidePos;
    ClickImage1();
    ClickImage1();
    EXPECT_EQ(Shot(), endCard);
    EXPECT_EQ(ShowState().SlidePos, position);
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

// Test names come from the mode alone, e.g. Pairs or SinglesWithTitle; the four combinations keep
// them distinct.
INSTANTIATE_TEST_SUITE_P(Modes, FullShowTest,
                         ::testing::Values(Options{false, false, 4, 4}, Options{false, true, 4, 4},
                                           Options{true, false, 5, 4}, Options{true, true, 4, 3}),
                         [](const ::testing::TestParamInfo<Options>& info) {
                             return std::string(info.param.answers ? "Pairs" : "Singles") +
                                    (info.param.title ? "WithTitle" : "");
                         });

// Two steps in, Action1 goes back to Form2. Starting again resets SlidePos to 0 and shows the
// start card before step 0.
TEST_F(ShowRunTest, StartAgainDuringAShowBeginsAfreshWithTheStartCard) {
    ScanPictures(3);
    Click(Button(2));
    ClickImage1();
    ClickImage1();
    ASSERT_EQ(ShowState().SlidePos, 2);

    MenuAction("Action1").trigger();
    EXPECT_TRUE(Form2().isVisible());
    Click(Button(2));
    EXPECT_FALSE(Form2().isVisible());
    EXPECT_EQ(ShowState().SlidePos, 0);
    ExpectCard(12);
    ClickImage1();
    ExpectPortrait(ColourOfStep(0));
}

// The file for step 0 is deleted after the start. Each click then leaves SlidePos at 0 and the
// area empty, without a report.
TEST_F(ShowRunTest, RemovedPictureEmptiesTheAreaAndHoldsTheStep) {
    ScanPictures(2);
    Click(Button(2));
    fs::remove(ShowState().FileList.at(static_cast<std::size_t>(ShowState().SlideOrder.at(0))));
    for (int attempt = 0; attempt < 2; ++attempt) {
        ClickImage1();
        EXPECT_EQ(ShowState().SlidePos, 0);
        ExpectEmptyArea();
    }
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

// The first half of a valid JPEG scans as a picture, but it cannot be drawn.
TEST_F(ShowRunTest, DamagedPictureIsReportedOnceAndLeavesTheAreaEmpty) {
    const QByteArray good = SolidJpegBytes(kPortrait, kColours[0]);
    {
        std::ofstream out(Dir() / "broken.jpg", std::ios::binary);
        out.write(good.constData(), good.size() / 2);
    }
    ChooseAndScan(Dir());
    Click(Button(2));
    ClickImage1();
    // The show has moved on: the picture loaded, only drawing it failed.
    EXPECT_EQ(ShowState().SlidePos, 1);
    // The report can arrive after the click's step completes, so it is waited for.
    ASSERT_TRUE(Eventually([&] { return recorder_.reports.size() == 1; }));
    EXPECT_FALSE(Image1().HasPicture());
    // Repeated repaints must not produce another report for the same picture.
    for (int i = 0; i < 3; ++i) Image1().repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder_.reports.size(), 1);
    ExpectEmptyArea();

    ClickImage1();
    ExpectCard(6);
}

// The card and the picture are refitted when the area shrinks and when it grows back.
TEST_F(ShowRunTest, ResizingTheWindowRefitsPictureAndCard) {
    ScanPictures(1);
    Click(Button(2));

    // Make the area 400 x 600, keeping whatever the menu bar takes.
    const QSize extra = Form1().size() - Image1().size();
    Form1().resize(QSize(400, 600) + extra);
    ASSERT_TRUE(Eventually([&] { return Image1().size() == QSize(400, 600); }));
    // The 831 x 612 card now fits at 400 x 294, offset (0, 153).
    QImage shot = Shot();
    EXPECT_EQ(QColor(shot.pixel(200, 150)), WindowColour());
    EXPECT_EQ(QColor(shot.pixel(200, 160)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(200, 445)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(200, 449)), WindowColour());

    // 600 x 800 in 400 x 600: 400 x 533, offset (0, 33).
    ClickImage1();
    shot = Shot();
    EXPECT_EQ(QColor(shot.pixel(200, 30)), WindowColour());
    EXPECT_TRUE(Near(shot.pixel(200, 36), kColours[0]));
    EXPECT_TRUE(Near(shot.pixel(200, 562), kColours[0]));
    EXPECT_EQ(QColor(shot.pixel(200, 569)), WindowColour());

    // And back: the picture grows again.
    Form1().resize(QSize(831, 612) + extra);
    ASSERT_TRUE(Eventually([&] { return Image1().size() == QSize(831, 612); }));
    ExpectPortrait(kColours[0]);
}

}  // namespace
