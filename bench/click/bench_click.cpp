// From a click on the picture area to the end of the paint of the new picture, with the real
// windows offscreen, against libjpeg's plain full-size decode of the same file, alternated in
// one run; then peak memory after four 24 MP pictures (fresh processes), the refit after a
// resize, and the page faults of a step.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <QApplication>
#include <QTest>

#include "bench_support.h"
#include "full_decode.h"
#include "photo_jpeg.h"
#include "picture/heap_reuse.h"
#include "picture/picture_worker.h"
#include "picture/read_file.h"
#include "show/scan.h"
#include "show/start.h"
#include "show/step_plan.h"
#include "windows/forms.h"
#include "windows/picture_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One row of the click table: a picture size and kind, and how many prefetched and cold click
// pairs are timed for it. Each pair takes two clicks, and 2 * pairs + 1 files are written.
struct Case {
    const char* name;
    int width;
    int height;
    bool progressive;
    int pairs;
};

// With pair % 2 picking the busy policy, 10 pairs give 10 prefetched clicks and 5 cold clicks
// under each policy, while 8 pairs give 4 under each.
const Case kCases[] = {
    {"2 MP baseline", 1632, 1224, false, 14},
    {"12 MP baseline", 4000, 3000, false, 10},
    {"24 MP baseline", 6000, 4000, false, 10},
    {"24 MP progressive", 6000, 4000, true, 8},
};

// Works in double milliseconds on the steady clock, so fractions of a millisecond are kept and
// wall-clock changes do not matter.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// `who` is RUSAGE_SELF for the whole process or RUSAGE_THREAD for the calling thread. The return
// of getrusage is not checked, so a failed call reads the zeroed struct and gives 0.
long MinorFaults(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_minflt;
}

// Times both the file read and the decode. The volatile sink keeps the returned pixel count, so
// the call's result is used.
double FullDecodeMs(const fs::path& file) {
    const auto start = Clock::now();
    volatile long sink = FullDecode(ReadPictureFile(file));
    (void)sink;
    return MillisecondsSince(start);
}

/// The real windows, shown offscreen, driven as a user would.
class Windows {
public:
    // The forms get a generator seeded with 7, so every run draws the same sequence of numbers in
    // 0..9999. Form1 is shown and exposed before its PictureView named "Image1" is looked up.
    // findChild gives null if there is no such child.
    Windows()
        : forms_(CreateForms(
              [engine = std::mt19937(7)]() mutable { return static_cast<std::int32_t>(engine() % 10000); })) {
        forms_.Form1->show();
        (void)QTest::qWaitForWindowExposed(forms_.Form1.get());
        image1_ = forms_.Form1->findChild<PictureView*>(QStringLiteral("Image1"));
    }

    TForm1& Form1() { return *forms_.Form1; }
    PictureView& Image1() { return *image1_; }
    Show& State() { return forms_.Form1->ShowState(); }

    /// Scans `folder` and starts a show on it, as the settings window does.
    void Start(const fs::path& folder) {
        // The order matters: scan, start the show, hide the settings form, run the slide show,
        // then repaint. The first picture is then already painted before any click is timed.
        ScanFolder(State(), folder);
        (void)StartShow(State(), false, false, [] { return 0; });
        forms_.Form2->hide();
        Form1().SlideShow();
        Image1().repaint();
    }

    /// Click to the end of the repaint, in milliseconds: the step's read on the worker and its
    /// news back included.
    double Click() {
        // The clock starts before the synthetic click, so the click's delivery, the step and the
        // final paint all count.
        const auto start = Clock::now();
        QTest::mouseClick(image1_, Qt::LeftButton);
        // WaitForMoreEvents blocks until the worker's news arrives instead of spinning. The loop
        // ends once the controller has no step pending.
        while (Form1().Controller().StepPending()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // A synchronous repaint puts the paint of the new picture inside the timing, rather than
        // leaving it to a later event.
        image1_->repaint();
        return MillisecondsSince(start);
    }

    /// Lets the worker finish the next step's decode.
    void WaitForPrefetch() {
        // Polls with a 1 ms sleep. It returns when there is no next picture, or when the worker
        // already holds a decode ahead for that next path.
        for (;;) {
            QCoreApplication::processEvents();
            // Asked for a moment after the step's paint, so looked up afresh each time.
            const fs::path* next = NextPicturePath(State());
            if (next == nullptr || Form1().Controller().Worker().HasAheadFor(*next)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    Forms forms_;
    // Points at a child widget of Form1, so it stays valid only while forms_ lives.
    PictureView* image1_ = nullptr;
};

// For each case: write the files, start a show, then for each pair time a click on a prefetched
// picture and an immediate cold click. Two reference decodes follow each pair with the worker
// idle.
void ClickToPixels(Windows& windows, const fs::path& dir) {
    std::printf("Click to pixels in a %dx%d area vs a full-size libjpeg decode of the same file\n",
                windows.Image1().width(), windows.Image1().height());
    std::printf("%-18s %-11s %8s %8s %8s %17s\n", "picture", "click", "ms", "full ms", "ratio", "ratio spread");
    for (const Case& c : kCases) {
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        // Encoded once and written under every name, so encoding time stays out of the loop.
        const auto bytes = MakePhotoJpeg(c.width, c.height, c.progressive);
        // Every file holds the same picture, so whichever the shuffle puts next costs the same.
        for (int i = 0; i < 2 * c.pairs + 1; ++i) {
            WriteFile(folder / NumberedJpeg(i), bytes);
        }
        // NumberedJpeg(0), the first file written above.
        const fs::path sample = folder / "p0.jpg";
        (void)FullDecodeMs(sample);  // warm the page cache and the code

        windows.Start(folder);
        std::vector<double> warm, warm_ratio, full_all;
        std::vector<double> cold[2], cold_ratio[2];
        for (int pair = 0; pair < c.pairs; ++pair) {
            // Even pairs run with WhenBusy::Wait and odd pairs with DecodeHere, so cold[0] and
            // cold[1] each collect half the pairs.
            const int policy = pair % 2;
            windows.Form1().Controller().Worker().SetWhenBusy(policy == 0 ? PictureWorker::WhenBusy::Wait
                                                                          : PictureWorker::WhenBusy::DecodeHere);
            windows.WaitForPrefetch();
            const double prefetched = windows.Click();
            // Clicked again at once: the event loop has just handed the worker this file.
            QCoreApplication::processEvents();
            const double fresh = windows.Click();
            windows.WaitForPrefetch();
            // The references run with the worker idle, alternating which goes first.
            const double full_a = FullDecodeMs(sample);
            const double full_b = FullDecodeMs(sample);
            // On even pairs the warm click is set against the second reference and the cold click
            // against the first; odd pairs swap this. Each kind is thus compared with both decode
            // positions equally often.
            const double full_warm = pair % 2 ? full_a : full_b;
            const double full_cold = pair % 2 ? full_b : full_a;
            warm.push_back(prefetched);
            cold[policy].push_back(fresh);
            // A ratio below 1 means the click reached pixels sooner than libjpeg decoded the whole
            // file.
            warm_ratio.push_back(prefetched / full_warm);
            cold_ratio[policy].push_back(fresh / full_cold);
            full_all.push_back(full_a);
            full_all.push_back(full_b);
        }
        // The "full ms" column on all three rows is the median of all 2 * pairs reference decodes
        // of this case.
        const Spread full = SpreadOf(full_all);
        const auto print = [&](const char* kind, const std::vector<double>& ms, const std::vector<double>& ratios) {
            const Spread t = SpreadOf(ms);
            const Spread r = SpreadOf(ratios);
            std::printf("%-18s %-11s %8.2f %8.1f %7.3fx %8.3f - %5.3fx\n", c.name, kind, t.median, full.median,
                        r.median, r.low, r.high);
        };
        print("prefetched", warm, warm_ratio);
        print("cold, wait", cold[0], cold_ratio[0]);
        print("cold, here", cold[1], cold_ratio[1]);
        // Resets the policy, then clicks untimed until the show stops, so the next case starts
        // with no show running.
        windows.Form1().Controller().Worker().SetWhenBusy(PictureWorker::WhenBusy::Wait);
        while (windows.State().ShowRunning) {
            (void)windows.Click();
        }
    }
    // What the harness itself costs: a click that changes nothing, and the repaint.
    std::vector<double> idle;
    // After the last case no show runs, so these 15 clicks measure only the harness and the
    // repaint.
    for (int i = 0; i < 15; ++i) {
        idle.push_back(windows.Click());
    }
    const Spread floor = SpreadOf(idle);
    std::printf("%-18s %-11s %8.2f  (%.2f - %.2f ms)\n", "no show running", "click", floor.median, floor.low,
                floor.high);
}

// Shows one 24 MP picture, then alternates the window between its designed size and one 131 x 92
// smaller for 9 rounds. Each round times a repaint at unchanged size and one right after the
// resize.
void Refit(Windows& windows, const fs::path& dir) {
    const fs::path folder = dir / "refit";
    fs::create_directories(folder);
    const auto bytes = MakePhotoJpeg(6000, 4000, false);
    WriteFile(folder / "p0.jpg", bytes);
    windows.Start(folder);
    windows.WaitForPrefetch();
    (void)windows.Click();

    const QSize designed = windows.Form1().size();
    // Waits for the new size to reach the picture area; the paint that refits is timed apart.
    const auto resize_to = [&](QSize size) {
        const QSize before = windows.Image1().size();
        windows.Form1().resize(size);
        // Returns only once the picture area's size differs from before, so every size passed must
        // change that area.
        while (windows.Image1().size() == before) {
            QCoreApplication::processEvents();
        }
    };
    const auto repaint_ms = [&] {
        const auto start = Clock::now();
        windows.Image1().repaint();
        return MillisecondsSince(start);
    };
    std::vector<double> same, refit;
    for (int round = 0; round < 9; ++round) {
        same.push_back(repaint_ms());
        resize_to(round % 2 ? designed : QSize(designed.width() - 131, designed.height() - 92));
        refit.push_back(repaint_ms());
    }
    // After growing to 1900 x 1300, HasPicture tells whether the area still shows a picture; if
    // not, the printed line is flagged.
    resize_to(QSize(1900, 1300));
    const double outgrown = repaint_ms();
    const bool shown = windows.Image1().HasPicture();
    const QSize large = windows.Image1().size();
    resize_to(designed);
    const Spread s = SpreadOf(same);
    const Spread r = SpreadOf(refit);
    std::printf("\nRefit of a shown 24 MP picture after a resize (its pixels scaled; the worker decodes anew)\n");
    std::printf("repaint, same size   %6.2f ms (%.2f - %.2f)\n", s.median, s.low, s.high);
    std::printf("repaint after resize %6.2f ms (%.2f - %.2f)\n", r.median, r.low, r.high);
    std::printf("repaint after outgrowing the decode (%dx%d area) %.1f ms%s\n", large.width(), large.height(),
                outgrown, shown ? "" : " (picture lost!)");
    while (windows.State().ShowRunning) {
        (void)windows.Click();
    }
}

// Six 24 MP files with widths 6000, 6002 … 6010, each a separate encode. Per step, RUSAGE_THREAD
// counts the UI thread's faults during the click. RUSAGE_SELF spans the click plus the wait for
// the next prefetch, so it includes the worker's decode.
void Faults(Windows& windows, const fs::path& dir) {
    const fs::path folder = dir / "faults";
    fs::create_directories(folder);
    for (int i = 0; i < 6; ++i) {
        WriteFile(folder / NumberedJpeg(i), MakePhotoJpeg(6000 + 2 * i, 4000, false));
    }
    windows.Start(folder);
    std::vector<double> ui, whole;
    for (int i = 0; i < 6; ++i) {
        windows.WaitForPrefetch();
        const long self_before = MinorFaults(RUSAGE_SELF);
        const long ui_before = MinorFaults(RUSAGE_THREAD);
        (void)windows.Click();
        ui.push_back(double(MinorFaults(RUSAGE_THREAD) - ui_before));
        windows.WaitForPrefetch();
        whole.push_back(double(MinorFaults(RUSAGE_SELF) - self_before));
    }
    const Spread u = SpreadOf(ui);
    const Spread w = SpreadOf(whole);
    std::printf("\nMinor page faults per step, 24 MP baseline pictures, prefetched\n");
    std::printf("click on the UI thread    %7.0f (%.0f - %.0f)\n", u.median, u.low, u.high);
    std::printf("whole step with prefetch  %7.0f (%.0f - %.0f)\n", w.median, w.low, w.high);
    while (windows.State().ShowRunning) {
        (void)windows.Click();
    }
}

/// Child mode: peak memory of a fresh process that shows the pictures in `folder`.
int MeasurePeak(const char* mode, const fs::path& folder) {
    // "bare" mode shows an empty 831 x 631 QWidget and prints its VmHWM, as the floor for Qt
    // alone.
    if (std::strcmp(mode, "bare") == 0) {
        QWidget window;
        window.resize(831, 631);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.repaint();
        std::printf("%ld\n", StatusKiB("VmHWM:"));
        return 0;
    }
    // Any other mode shows every picture in the folder, waiting for each prefetch, then prints
    // VmHWM. The trace lines go to stderr, so stdout holds only the one number the parent reads.
    Windows windows;
    windows.Start(folder);
    if (std::getenv("SORIMBEL_BENCH_TRACE") != nullptr) {
        std::fprintf(stderr, "start card: RSS %ld kB, HWM %ld kB\n", StatusKiB("VmRSS:"), StatusKiB("VmHWM:"));
    }
    while (windows.State().ShowRunning) {
        windows.WaitForPrefetch();
        (void)windows.Click();
        if (std::getenv("SORIMBEL_BENCH_TRACE") != nullptr) {
            std::fprintf(stderr, "step: RSS %ld kB, HWM %ld kB\n", StatusKiB("VmRSS:"), StatusKiB("VmHWM:"));
        }
    }
    std::printf("%ld\n", StatusKiB("VmHWM:"));
    return 0;
}

// Each measure runs this binary afresh through PeakInFreshProcess. KiB becomes decimal MB by *
// 1024 / 1e6, so 100000 KiB prints as 102.4 MB.
void PeakMemory(const char* self, const fs::path& dir) {
    std::printf("\nPeak resident memory (VmHWM) of a fresh process\n");
    const long bare = PeakInFreshProcess(self, "bare", dir);
    std::printf("bare Qt Widgets window                      %6.1f MB\n", bare * 1024 / 1e6);
    for (const bool progressive : {false, true}) {
        const fs::path folder = dir / (progressive ? "peak-progressive" : "peak-baseline");
        fs::create_directories(folder);
        for (int i = 0; i < 4; ++i) {
            WriteFile(folder / NumberedJpeg(i), MakePhotoJpeg(6000 + 2 * i, 4000, progressive));
        }
        const long kib = PeakInFreshProcess(self, "show", folder);
        std::printf("after four 24 MP %-12s pictures       %6.1f MB\n", progressive ? "progressive" : "baseline",
                    kib * 1024 / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program sets it up.
    ReuseFreedPictureMemory();
    // Offscreen is set only when the variable is empty or unset, so a caller can pick another
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Child mode, entered by PeakInFreshProcess as `self --peak mode folder`. The QApplication
    // already exists, as the widgets need.
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        return MeasurePeak(argv[2], argv[3]);
    }

    const fs::path dir = FreshTempFolder("click");
    {
        // The windows live only in this block and are destroyed before the child processes are
        // started.
        Windows windows;
        ClickToPixels(windows, dir);
        Refit(windows, dir);
        Faults(windows, dir);
    }
    PeakMemory(argv[0], dir);

    // The error_code overload makes a failed removal silent instead of throwing.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
