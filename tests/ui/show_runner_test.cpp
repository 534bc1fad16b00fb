#include <atomic>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#include "run/show_runner.h"
#include "show/scan.h"
#include "show/start.h"
#include "show/stepper.h"
#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace fs = std::filesystem;

namespace {

std::atomic<int> criticals{0};
QtMessageHandler previousHandler = nullptr;

void CountCriticals(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg) ++criticals;
    previousHandler(type, context, message);
}

/// The runner on an area of its own, with a running show over two pictures at its start card.
class ShowRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        area_.Paint(screen_);
        for (const char* name : {"a.jpg", "b.jpg"}) WriteSolidJpeg(Dir() / name, QSize(64, 48), Qt::red);
        area_.resize(area_.sizeHint());
        area_.show();
        ScanFolder(runner_.State(), Dir());
        ASSERT_TRUE(StartShow(runner_.State(), false, false, [] { return 0; }));
        runner_.Forward();
        ASSERT_EQ(runner_.State().SlidePos, 0) << "the start card is drawn at once";
    }

    [[nodiscard]] fs::path Dir() const { return fs::path(dir_.path().toStdString()); }

    QTemporaryDir dir_;
    OnScreen screen_;
    PictureView area_;
    ShowRunner runner_{screen_, area_};
};

TEST_F(ShowRunnerTest, AStepsPictureIsNeverReadOnTheWindowsThread) {
    // A step that bypasses the worker (the stepper driven straight through the runner) must
    // fail loudly, not read a file that may hang the windows.
    criticals = 0;
    previousHandler = qInstallMessageHandler(CountCriticals);
    ::SlideShow(runner_.State(), runner_);
    qInstallMessageHandler(previousHandler);

    EXPECT_EQ(criticals, 1) << "the misuse is said, once";
    EXPECT_TRUE(runner_.State().LastStepFailed);
    EXPECT_EQ(runner_.State().SlidePos, 0);
    EXPECT_FALSE(area_.HasPicture());

    // Through the runner, the same step reads on the worker and shows the picture.
    runner_.Forward();
    ASSERT_TRUE(Eventually([this] { return !runner_.StepPending(); }));
    EXPECT_EQ(runner_.State().SlidePos, 1);
    EXPECT_TRUE(area_.HasPicture());
}

TEST_F(ShowRunnerTest, AJumpIsReadOnTheWorkerAndNeverOvertakesAStepBeingRead) {
    runner_.Forward();
    ASSERT_TRUE(runner_.StepPending());
    runner_.JumpTo(1);
    ASSERT_TRUE(Eventually([this] { return !runner_.StepPending(); }));
    EXPECT_EQ(runner_.State().SlidePos, 1) << "the jump asked while the step was read went nowhere";

    int changes = 0;
    QObject::connect(&runner_, &ShowRunner::changed, [&] { ++changes; });
    runner_.JumpTo(1);
    EXPECT_TRUE(runner_.StepPending()) << "the jump's picture is read on the worker";
    EXPECT_EQ(runner_.State().SlidePos, 1);
    ASSERT_TRUE(Eventually([this] { return !runner_.StepPending(); }));
    EXPECT_EQ(runner_.State().SlidePos, 2);
    EXPECT_TRUE(area_.HasPicture());
    EXPECT_EQ(changes, 1);
    // Nowhere to go: nothing happens.
    runner_.JumpTo(2);
    runner_.JumpTo(-1);
    EXPECT_FALSE(runner_.StepPending());
    EXPECT_EQ(runner_.State().SlidePos, 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(ShowRunnerTest, ThumbnailsAreKeptForTheShowUntilARescan) {
    std::vector<fs::path> arrived;
    QObject::connect(&runner_, &ShowRunner::thumbnailArrived, [&](const fs::path& path, const QImage& image) {
        EXPECT_EQ(image.size(), QSize(40, 30)) << path;
        arrived.push_back(path);
    });
    const std::vector<fs::path> paths = {Dir() / "b.jpg", Dir() / "a.jpg", Dir() / "b.jpg"};
    runner_.AskThumbnails(paths, QSize(40, 40));
    ASSERT_TRUE(Eventually([&] { return arrived.size() == 2; })) << "one of each picture";
    EXPECT_FALSE(runner_.Worker().ThumbnailsToCome());

    // Asked again, they come at once, made already.
    arrived.clear();
    runner_.AskThumbnails(paths, QSize(40, 40));
    EXPECT_EQ(arrived, paths);
    EXPECT_FALSE(runner_.Worker().ThumbnailsToCome());

    // A rescan may have changed any file: they are made again.
    arrived.clear();
    runner_.ShowChanged();
    runner_.AskThumbnails(paths, QSize(40, 40));
    EXPECT_TRUE(arrived.empty());
    ASSERT_TRUE(Eventually([&] { return arrived.size() == 2; }));
}

}  // namespace
