#include <atomic>
#include <filesystem>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#include "picture_view.h"
#include "scan.h"
#include "show_runner.h"
#include "start.h"
#include "stepper.h"
#include "ui_fixture.h"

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
        for (const char* name : {"a.jpg", "b.jpg"}) WriteSolidJpeg(Dir() / name, QSize(64, 48), Qt::red);
        area_.resize(area_.sizeHint());
        area_.show();
        ScanFolder(runner_.State(), Dir());
        ASSERT_TRUE(StartShow(runner_.State(), false, false, [] { return 0; }));
        runner_.SlideShow();
        ASSERT_EQ(runner_.State().SlidePos, 0) << "the start card is drawn at once";
    }

    [[nodiscard]] fs::path Dir() const { return fs::path(dir_.path().toStdString()); }

    QTemporaryDir dir_;
    PictureView area_;
    ShowRunner runner_{area_};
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
    runner_.SlideShow();
    ASSERT_TRUE(Eventually([this] { return !runner_.StepPending(); }));
    EXPECT_EQ(runner_.State().SlidePos, 1);
    EXPECT_TRUE(area_.HasPicture());
}

}  // namespace
