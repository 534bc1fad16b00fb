// Read errors (EIO) injected by the preloaded read_fault_shim into one picture file, at each
// read the program makes of it: the read ahead, the step's own and the read again for a
// larger decode. A failing read must end as an unreadable file does, or keep the pixels
// already at hand, and never show what was half read.
#include <chrono>
#include <cstdlib>
#include <string>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "guards.h"
#include "jpeg_fixtures.h"
#include "picture_view.h"
#include "robust_files.h"
#include "temp_folder.h"
#include "windows_driver.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Big enough to be decoded smaller than the full size, textured so that its body reaches well
// past the header region the step reads when the picture was decoded ahead.
const fixture::JpegRecipe kPicture{.width = 2400, .height = 1800, .colour = {200, 40, 40}, .textured = true};
constexpr long kPastTheHeader = 200'000;

/// How often the shim has seen the file opened; -1 when the shim is not loaded.
int Opens()
{
    using Counter = int (*)();
    const auto counter = reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "sorimbel_fault_opens"));
    return counter ? counter() : -1;
}

/// Runs the event loop until `done` or two seconds have passed; returns done().
template <typename Done>
bool WaitUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return done();
}

/// The mean colour of a small patch at the centre of `shot`.
QColor CentreOf(const QImage& shot)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = shot.height() / 2 - 8; y < shot.height() / 2 + 8; ++y) {
        for (int x = shot.width() / 2 - 8; x < shot.width() / 2 + 8; ++x) {
            const QColor c = shot.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    }
    return QColor(int(r / n), int(g / n), int(b / n));
}

bool LooksLikeThePicture(QColor c)
{
    return std::abs(c.red() - kPicture.colour.r) < 40 && std::abs(c.green() - kPicture.colour.g) < 40 &&
           std::abs(c.blue() - kPicture.colour.b) < 40;
}

class ReadFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(Opens(), 0) << "read_fault_shim is not preloaded (LD_PRELOAD)";
        entry_ = WriteFile(folder_.path() / "a.jpg", fixture::MakeJpeg(kPicture));
        ASSERT_GT(fs::file_size(entry_), 2 * kPastTheHeader);
    }
    void TearDown() override
    {
        ::unsetenv("SORIMBEL_FAULT_FILE");
    }

    /// From the `from_open`-th open of the picture on, its reads fail at `offset`.
    void FailReads(int from_open, long offset)
    {
        // The shim counts every open of a chosen file since the process started.
        opens_before_ = Opens();
        ::setenv("SORIMBEL_FAULT_FROM_OPEN", std::to_string(opens_before_ + from_open).c_str(), 1);
        ::setenv("SORIMBEL_FAULT_OFFSET", std::to_string(offset).c_str(), 1);
        ::setenv("SORIMBEL_FAULT_FILE", entry_.c_str(), 1);
    }
    [[nodiscard]] int OpensSinceFailReads() const { return Opens() - opens_before_; }

    /// Scans, starts and waits at the start card until the picture has been read ahead.
    void StartAndLetItReadAhead(WindowsDriver& w)
    {
        w.Scan(folder_.path());
        ASSERT_EQ(w.Model().SlideCount, 1);
        w.Start();
        ASSERT_EQ(w.Model().SlidePos, 0);
        ASSERT_TRUE(WaitUntil([&] { return OpensSinceFailReads() >= 1; })) << "never read ahead";
    }

    TempFolder folder_;
    fs::path entry_;
    int opens_before_ = 0;
};

TEST_F(ReadFaultTest, AFailedReadForTheStepEndsAsAnUnreadableFile)
{
    struct Case {
        const char* what;
        int from_open;
        long offset;
    };
    const Case cases[] = {
        {"the read ahead fails at once, then every read", 1, 0},
        {"the read ahead fails half way, then every read", 1, kPastTheHeader},
        {"the step's own read fails at once", 2, 0},
        {"the step's own read fails inside the header", 2, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(10s, c.what);
        FailReads(c.from_open, c.offset);
        WindowsDriver w;
        StartAndLetItReadAhead(w);
        for (int click = 0; click < 2; ++click) {
            w.ClickImage1();
            EXPECT_EQ(w.Model().SlidePos, 0) << "a failed load holds the step";
            EXPECT_FALSE(w.Image1().HasPicture());
            EXPECT_EQ(CentreOf(w.Shot()), w.WindowColour());
        }
        EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
    }
}

TEST_F(ReadFaultTest, AStepWithThePictureDecodedAheadReadsOnlyTheHeader)
{
    FailReads(2, kPastTheHeader);
    WindowsDriver w;
    StartAndLetItReadAhead(w);
    w.ClickImage1();
    EXPECT_EQ(w.Model().SlidePos, 1);
    EXPECT_TRUE(LooksLikeThePicture(CentreOf(w.Shot())));
    EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
}

TEST_F(ReadFaultTest, AFailedReadForALargerDecodeKeepsThePixelsAtHand)
{
    for (const long offset : {0L, kPastTheHeader}) {
        SCOPED_TRACE(offset);
        FailReads(3, offset);
        WindowsDriver w;
        StartAndLetItReadAhead(w);
        w.ClickImage1();
        ASSERT_EQ(w.Model().SlidePos, 1);
        ASSERT_TRUE(LooksLikeThePicture(CentreOf(w.Shot())));

        // Decoded at half size for the designed area; this one needs the full size.
        w.Form1().resize(1700, 1400);
        ASSERT_TRUE(WaitUntil([&] { return w.Image1().height() > 1200; }));
        // The worker's read fails, then the area's own.
        w.Image1().repaint();
        EXPECT_TRUE(WaitUntil([&] {
            w.Image1().repaint();
            return OpensSinceFailReads() >= 4;
        }));
        const QImage shot = w.Shot();
        EXPECT_TRUE(w.Image1().HasPicture());
        EXPECT_TRUE(LooksLikeThePicture(CentreOf(shot))) << CentreOf(shot).name().toStdString();
        EXPECT_EQ(w.Model().SlidePos, 1);
        EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
    }
}

}  // namespace
