// Faults injected by the preloaded read_fault_shim into one picture file, at each read the
// program makes of it: the read ahead, the step's own and the read again for a larger decode.
// A failing read (EIO) must end as an unreadable file does, or keep the pixels already at
// hand, and never show what was half read. A slow or held read holds its own step and
// nothing else: the windows answer meanwhile, and the program ends without waiting for it.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "guards.h"
#include "jpeg_fixtures.h"
#include "jpeg_surgery.h"
#include "picture/picture_worker.h"
#include "presenter/presenter_window.h"
#include "robust_files.h"
#include "temp_folder.h"
#include "windows/main_window.h"
#include "windows/picture_view.h"
#include "windows_driver.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Big enough to be decoded smaller than the full size, textured so that its body reaches well
// past the header region the step reads when the picture was decoded ahead.
const fixture::JpegRecipe kPicture{.width = 2400, .height = 1800, .colour = {200, 40, 40}, .textured = true};
constexpr long kPastTheHeader = 200'000;

/// How often the shim has seen the file opened; -1 when the shim is not loaded.
int Opens() {
    using Counter = int (*)();
    const auto counter = reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "sorimbel_fault_opens"));
    return counter ? counter() : -1;
}

/// Opens (true) or shuts the gate at which held reads wait.
void Gate(bool open) {
    using Set = void (*)(int);
    const auto set = reinterpret_cast<Set>(::dlsym(RTLD_DEFAULT, "sorimbel_fault_gate"));
    ASSERT_NE(set, nullptr);
    set(open ? 1 : 0);
}

/// Runs the event loop until `done` or `limit_ms` have passed; returns done().
template <typename Done>
bool WaitUntil(Done done, int limit_ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return done();
}

/// The mean colour of a small patch at the centre of `shot`.
QColor CentreOf(const QImage& shot) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = shot.height() / 2 - 8; y < shot.height() / 2 + 8; ++y) {
        for (int x = shot.width() / 2 - 8; x < shot.width() / 2 + 8; ++x) {
            const QColor c = shot.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    }
    return QColor(int(r / n), int(g / n), int(b / n));
}

bool LooksLikeThePicture(QColor c) {
    return std::abs(c.red() - kPicture.colour.r) < 40 && std::abs(c.green() - kPicture.colour.g) < 40 &&
           std::abs(c.blue() - kPicture.colour.b) < 40;
}

class ReadFaultTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(Opens(), 0) << "read_fault_shim is not preloaded (LD_PRELOAD)";
        entry_ = WriteFile(folder_.path() / "a.jpg", fixture::MakeJpeg(kPicture));
        ASSERT_GT(fs::file_size(entry_), 2 * kPastTheHeader);
    }
    void TearDown() override {
        for (const char* name :
             {"SORIMBEL_FAULT_FILE", "SORIMBEL_FAULT_OFFSET", "SORIMBEL_FAULT_SLEEP_MS", "SORIMBEL_FAULT_BLOCK"}) {
            ::unsetenv(name);
        }
        // Whatever a test left held ends now, on its own.
        Gate(true);
    }

    /// From the `from_open`-th open of the picture on, its reads fail at `offset`.
    void FailReads(int from_open, long offset) {
        ::setenv("SORIMBEL_FAULT_OFFSET", std::to_string(offset).c_str(), 1);
        Fault(from_open);
    }
    /// From the `from_open`-th open on, each read takes `ms` first.
    void SlowReads(int from_open, int ms) {
        ::setenv("SORIMBEL_FAULT_SLEEP_MS", std::to_string(ms).c_str(), 1);
        Fault(from_open);
    }
    /// From the `from_open`-th open on, reads wait until Gate(true).
    void HoldReads(int from_open) {
        Gate(false);
        ::setenv("SORIMBEL_FAULT_BLOCK", "1", 1);
        Fault(from_open);
    }
    void Fault(int from_open) {
        // The shim counts every open of a chosen file since the process started.
        opensBefore_ = Opens();
        ::setenv("SORIMBEL_FAULT_FROM_OPEN", std::to_string(opensBefore_ + from_open).c_str(), 1);
        ::setenv("SORIMBEL_FAULT_FILE", entry_.c_str(), 1);
    }
    [[nodiscard]] int OpensSinceFailReads() const { return Opens() - opensBefore_; }

    /// Scans, starts and waits at the start card until the picture has been read ahead.
    void StartAndLetItReadAhead(WindowsDriver& w) {
        w.Scan(folder_.path());
        ASSERT_EQ(w.Model().SlideCount, 1);
        w.Start();
        ASSERT_EQ(w.Model().SlidePos, 0);
        ASSERT_TRUE(WaitUntil([&] { return OpensSinceFailReads() >= 1; })) << "never read ahead";
    }

    TempFolder folder_;
    fs::path entry_;
    int opensBefore_ = 0;
};

TEST_F(ReadFaultTest, AFailedReadForTheStepEndsAsAnUnreadableFile) {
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

TEST_F(ReadFaultTest, AStepWithThePictureDecodedAheadReadsOnlyTheHeader) {
    FailReads(2, kPastTheHeader);
    WindowsDriver w;
    StartAndLetItReadAhead(w);
    w.ClickImage1();
    EXPECT_EQ(w.Model().SlidePos, 1);
    EXPECT_TRUE(LooksLikeThePicture(CentreOf(w.Shot())));
    EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
}

TEST_F(ReadFaultTest, AFailedReadForALargerDecodeKeepsThePixelsAtHand) {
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

/// How many threads the process runs now.
long ThreadCount() {
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
}

/// Presses `key` on the main window through the event loop, as the keyboard would.
void PostKey(TForm1& form1, Qt::Key key) {
    QCoreApplication::postEvent(&form1, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(&form1, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

/// Runs `work` from the event loop, as a click on a menu or a button would.
void Post(QObject& context, std::function<void()> work) {
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
}

TEST_F(ReadFaultTest, AStepWhoseReadIsHeldWaitsAloneAndCompletesWhenItEnds) {
    struct Case {
        const char* what;
        int from_open;
    };
    // The step waits for the decode it was read ahead for, or reads its own header.
    const Case cases[] = {{"the read ahead is held", 1}, {"the step's own read is held", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(30s, c.what);
        HoldReads(c.from_open);
        WindowsDriver w;
        w.Scan(folder_.path());
        w.Start();
        ASSERT_TRUE(WaitUntil([&] { return OpensSinceFailReads() >= 1; })) << "never read ahead";
        if (c.from_open == 2) {
            ASSERT_TRUE(WaitUntil([&] { return w.Form1().Controller().Worker().HasAheadFor(entry_); }));
        }
        QTest::mouseClick(&w.Image1(), Qt::LeftButton);
        ASSERT_TRUE(w.Form1().Controller().StepPending());
        const QImage start_card = w.Shot();

        // A host pressing again in impatience: nothing is skipped, nothing queued.
        for (int press = 0; press < 3; ++press) {
            QTest::mouseClick(&w.Image1(), Qt::LeftButton, {}, QPoint(10 + press * 20, 10), 0);
            PostKey(w.Form1(), Qt::Key_Right);
            PostKey(w.Form1(), Qt::Key_Left);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Model().SlidePos, 0);
        EXPECT_TRUE(w.Form1().Controller().StepPending());
        EXPECT_EQ(w.Shot(), start_card) << "the area keeps what it shows";

        // Everything else answers, each from the event loop while the read is still held.
        QAction& tool = *w.Form1().findChild<QAction*>(QStringLiteral("Tool"));
        QMenu& file = *w.Form1().findChild<QMenu*>(QStringLiteral("File1"));
        const auto blank = [&](PictureView::Blank b) { return [&w, b] { return w.Image1().blank() == b; }; };
        struct Answer {
            const char* what;
            std::function<void()> ask;
            std::function<bool()> answered;
        };
        const Answer answers[] = {
            {"B", [&] { PostKey(w.Form1(), Qt::Key_B); }, blank(PictureView::Blank::Black)},
            {"W", [&] { PostKey(w.Form1(), Qt::Key_W); }, blank(PictureView::Blank::White)},
            {".", [&] { PostKey(w.Form1(), Qt::Key_Period); }, blank(PictureView::Blank::Black)},
            {"B again", [&] { PostKey(w.Form1(), Qt::Key_B); }, blank(PictureView::Blank::None)},
            {"F11", [&] { PostKey(w.Form1(), Qt::Key_F11); }, [&] { return w.Form1().isFullScreen(); }},
            {"Esc", [&] { PostKey(w.Form1(), Qt::Key_Escape); }, [&] { return !w.Form1().isFullScreen(); }},
            {"F5", [&] { PostKey(w.Form1(), Qt::Key_F5); }, [&] { return w.Form1().isFullScreen(); }},
            {"Esc again", [&] { PostKey(w.Form1(), Qt::Key_Escape); }, [&] { return !w.Form1().isFullScreen(); }},
            {"P", [&] { PostKey(w.Form1(), Qt::Key_P); },
             [&] { return w.Form1().Controller().Presenter() && w.Form1().Controller().Presenter()->isVisible(); }},
            {"P again", [&] { PostKey(w.Form1(), Qt::Key_P); },
             [&] { return !w.Form1().Controller().Presenter()->isVisible(); }},
            {"the menu", [&] { Post(file, [&] { file.popup(QPoint(0, 0)); }); }, [&] { return file.isVisible(); }},
            {"the menu closed", [&] { Post(file, [&] { file.hide(); }); }, [&] { return !file.isVisible(); }},
            {"ツール", [&] { Post(tool, [&] { tool.trigger(); }); }, [&] { return w.Form2().isVisible(); }},
        };
        std::vector<qint64> answer_ms;
        for (const Answer& a : answers) {
            QElapsedTimer timer;
            timer.start();
            a.ask();
            EXPECT_TRUE(WaitUntil(a.answered)) << a.what << " was not answered while the read was held";
            answer_ms.push_back(timer.elapsed());
        }
        std::sort(answer_ms.begin(), answer_ms.end());
        // A busy machine may delay one answer; a window waiting for the read answers none.
        EXPECT_LE(answer_ms[answer_ms.size() / 2], 100) << "median answer in ms";
        EXPECT_TRUE(w.Form1().Controller().StepPending());
        EXPECT_EQ(w.Model().SlidePos, 0);

        Gate(true);
        ASSERT_TRUE(WaitUntil([&] { return !w.Form1().Controller().StepPending(); }, 10000)) << "never completed";
        EXPECT_EQ(w.Model().SlidePos, 1) << "one step, however many presses";
        EXPECT_TRUE(LooksLikeThePicture(CentreOf(w.Shot())));
        EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
    }
}

TEST_F(ReadFaultTest, AStepCompletesAsItWouldHaveWithoutWaiting) {
    TempFolder damaged_folder;
    const fs::path damaged =
        WriteFile(damaged_folder.path() / "a.jpg", jpeg_kit::Truncated(fixture::MakeJpeg(kPicture), kPastTheHeader));
    struct Case {
        const char* what;
        const fs::path* folder;
        std::function<void()> fault;
        int slide_pos;
        bool shown;
        int reports;
    };
    const Case cases[] = {
        {"slow reads", &folder_.path(), [this] { SlowReads(1, 300); }, 1, true, 0},
        {"held, then failing", &folder_.path(),
         [this] {
             ::setenv("SORIMBEL_FAULT_OFFSET", "0", 1);
             HoldReads(1);
         },
         0, false, 0},
        {"held, then a damaged body", &damaged_folder.path(), [this] { HoldReads(1); }, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(30s, c.what);
        entry_ = *c.folder / "a.jpg";
        c.fault();
        WindowsDriver w;
        w.Scan(*c.folder);
        w.Start();
        ASSERT_TRUE(WaitUntil([&] { return OpensSinceFailReads() >= 1; })) << "never read ahead";
        QTest::mouseClick(&w.Image1(), Qt::LeftButton);
        EXPECT_TRUE(w.Form1().Controller().StepPending());
        Gate(true);
        ASSERT_TRUE(WaitUntil([&] { return !w.Form1().Controller().StepPending(); }, 10000)) << "never completed";
        const QImage shot = w.Shot();
        EXPECT_EQ(w.Model().SlidePos, c.slide_pos);
        EXPECT_EQ(LooksLikeThePicture(CentreOf(shot)), c.shown);
        if (!c.shown) {
            EXPECT_EQ(CentreOf(shot), w.WindowColour());
        }
        EXPECT_EQ(w.Reports().size(), c.reports) << w.Reports().join(u'\n').toStdString();
        TearDown();
    }
}

TEST_F(ReadFaultTest, AHeldReadHoldsOnlyItsOwnShow) {
    Watchdog watchdog(30s, "a new show while a read is held");
    TempFolder other;
    const fixture::Rgb colours[] = {{30, 200, 30}, {30, 30, 220}};
    for (int i = 0; i < 2; ++i) {
        WriteFile(other.path() / ("b" + std::to_string(i) + ".jpg"),
                  fixture::MakeJpeg({.width = 640, .height = 480, .colour = colours[i]}));
    }
    HoldReads(1);
    WindowsDriver w;
    StartAndLetItReadAhead(w);
    QTest::mouseClick(&w.Image1(), Qt::LeftButton);
    ASSERT_TRUE(w.Form1().Controller().StepPending());

    // Another folder, a new show: its steps go on while the old read is still held.
    w.Scan(other.path());
    ASSERT_EQ(w.Model().SlideCount, 2);
    w.Start();
    EXPECT_FALSE(w.Form1().Controller().StepPending());
    QColor seen[2];
    for (int step = 0; step < 2; ++step) {
        w.ClickImage1();
        ASSERT_EQ(w.Model().SlidePos, step + 1);
        seen[step] = CentreOf(w.Shot());
    }
    EXPECT_NE(seen[0], seen[1]);
    for (const QColor& c : seen) {
        EXPECT_TRUE(std::any_of(std::begin(colours), std::end(colours), [&](const fixture::Rgb& rgb) {
            return std::abs(c.red() - rgb.r) < 40 && std::abs(c.green() - rgb.g) < 40 &&
                   std::abs(c.blue() - rgb.b) < 40;
        })) << c.name().toStdString();
    }
    EXPECT_GE(w.Form1().Controller().Worker().WorkerCount(), 2) << "the held worker was not left to itself";

    // The old read ending lands nowhere.
    Gate(true);
    EXPECT_TRUE(WaitUntil([&] { return w.Form1().Controller().Worker().WorkerCount() == 1; }, 10000));
    EXPECT_EQ(w.Model().SlidePos, 2);
    EXPECT_EQ(CentreOf(w.Shot()), seen[1]);
    EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
}

TEST_F(ReadFaultTest, TheWindowsCloseAndGoWhileAReadIsHeld) {
    Watchdog watchdog(30s, "closing while a read is held");
    HoldReads(1);
    QElapsedTimer timer;
    {
        WindowsDriver w;
        StartAndLetItReadAhead(w);
        QTest::mouseClick(&w.Image1(), Qt::LeftButton);
        ASSERT_TRUE(w.Form1().Controller().StepPending());
        timer.start();
        QAction& exit = *w.Form1().findChild<QAction*>(QStringLiteral("FileExit1"));
        Post(exit, [&] { exit.trigger(); });
        EXPECT_TRUE(WaitUntil([&] { return !w.Form1().isVisible(); }));
    }
    EXPECT_LT(timer.elapsed(), 1000) << "closing and destroying the windows waited for the read";
    // The held worker ends after the windows it was asked by: it must touch none of them
    // (the sanitizer build sees it if it does).
    const long threads = ThreadCount();
    Gate(true);
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() < threads; }, 10000)) << "the held worker never ended";
}

}  // namespace
