// The click as a person sees it on a real X server: an XTest press on the picture area, then
// the window's pixels read back from the server until the next picture's centre patch is
// there; alternated with libjpeg's full-size decode of the same file in the same run.
// Driven by bench_xclick.sh, which starts the server and the program and brings the show up.
// Usage:
//   bench_xclick make FOLDER WIDTH HEIGHT PROGRESSIVE COUNT
//   bench_xclick warm WINDOW PID X Y FOLDER COUNT       clicks, each once the program is idle
//   bench_xclick cold WINDOW PID X Y FOLDER PAIRS       Right twice, 8 ms apart
//   bench_xclick floor WINDOW PID X Y FOLDER CLICKS     the floor window, same as warm

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "bench_support.h"
#include "full_decode.h"
#include "read_file.h"
#include "xclick_pictures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// utime + stime of the process, in clock ticks.
long CpuTicks(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) {
        fields >> skip;
    }
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

/// Waits until the process has used no processor time for 250 ms: the decode ahead is done.
void WaitUntilIdle(int pid)
{
    long last = CpuTicks(pid);
    int quiet = 0;
    while (quiet < 5) {
        std::this_thread::sleep_for(50ms);
        const long now = CpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

long StatusKiBOf(int pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return -1;
}

class Screen {
public:
    Screen(Window window, int x, int y) : display_(XOpenDisplay(nullptr)), window_(window), x_(x), y_(y)
    {
        if (display_ == nullptr) {
            std::fprintf(stderr, "no X display\n");
            std::exit(1);
        }
    }
    ~Screen() { XCloseDisplay(display_); }

    /// The colour at the centre of a 4 x 4 patch around (x, y) of the window, as the server has it.
    long Patch()
    {
        XImage* image = XGetImage(display_, window_, x_ - 2, y_ - 2, 4, 4, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return -1;
        }
        const long pixel = static_cast<long>(XGetPixel(image, 2, 2) & 0xffffff);
        XDestroyImage(image);
        return pixel;
    }
    void MoveThere()
    {
        int root_x = 0, root_y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x_, y_, &root_x, &root_y, &child);
        XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
        XSync(display_, False);
    }
    /// Waits until a click would be one of its own: one within Qt's double-click interval
    /// (400 ms) of the last would be the second half of a double-click, which steps nothing.
    void WaitPastDoubleClick() const { std::this_thread::sleep_until(last_click_ + 500ms); }
    void Click()
    {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        last_click_ = Clock::now();
    }
    void PressRight()
    {
        const KeyCode right = XKeysymToKeycode(display_, XK_Right);
        XTestFakeKeyEvent(display_, right, True, CurrentTime);
        XTestFakeKeyEvent(display_, right, False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
    Window window_;
    Clock::time_point last_click_;
    int x_;
    int y_;
};

/// Polls the patch until it has shown `steps` pictures other than `before` one after the
/// other, or fewer and then stayed unchanged for `steady` (a step whose paint was folded into
/// the next one shows nothing); returns the last and when it first appeared.
struct Seen {
    int picture = -1;
    double ms = 0;
};
Seen WaitForNewPicture(Screen& screen, int before, int count, Clock::time_point start, int steps = 1,
                       std::chrono::milliseconds steady = 0ms)
{
    Seen seen;
    int shown = 0;
    Clock::time_point since{};
    for (;;) {
        const int now = PictureShowing(screen.Patch(), count);
        if (now >= 0 && now != before && now != seen.picture) {
            seen = {now, MillisecondsSince(start)};
            since = Clock::now();
            if (++shown == steps) {
                return seen;
            }
        }
        if (shown > 0 && Clock::now() - since >= steady) {
            return seen;
        }
        if (Clock::now() - start > 20s) {
            std::fprintf(stderr, "no new picture on screen after 20 s\n");
            std::exit(1);
        }
    }
}

double FullDecodeMs(const fs::path& file)
{
    const auto start = Clock::now();
    volatile long sink = FullDecode(ReadPictureFile(file));
    (void)sink;
    return MillisecondsSince(start);
}

std::int64_t Nanoseconds(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

/// From the program's step lines in `log` (a build with SORIMBEL_TIMING), the median time of
/// each stretch of the clicks that took [press, seen] (steady_clock is CLOCK_MONOTONIC here).
void PrintBreakdown(const std::string& log, const std::vector<std::pair<std::int64_t, std::int64_t>>& clicks)
{
    const char* const kMarks[] = {"release", "opened", "header", "handed_over", "paint", "refit", "drawn", "flushed"};
    const char* const kStretches[] = {"X server: the click to the program", "event to the file opened (identity)",
                                      "header read", "hand-over of the decode", "to the paint",
                                      "refit", "paint", "backing store's flush", "X server: flush to pixels"};
    std::vector<std::vector<double>> stretches(std::size(kStretches));
    std::ifstream in(log);
    std::string line;
    std::vector<std::map<std::string, std::int64_t>> steps;
    while (std::getline(in, line)) {
        if (line.rfind("step ", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        std::map<std::string, std::int64_t> marks;
        for (std::string word; words >> word;) {
            const auto eq = word.find('=');
            if (eq != std::string::npos) marks[word.substr(0, eq)] = std::atoll(word.c_str() + eq + 1);
        }
        steps.push_back(marks);
    }
    // A click's marks may span two lines: its release comes with the paint before it.
    for (const auto& [press, seen] : clicks) {
        std::map<std::string, std::int64_t> found;
        for (const auto& step : steps) {
            for (const auto& [name, at] : step) {
                if (at >= press && at <= seen + 50'000'000 && !found.count(name)) found[name] = at;
            }
        }
        std::vector<std::int64_t> at{press};
        for (const char* mark : kMarks) {
            if (!found.count(mark)) return;
            at.push_back(found[mark]);
        }
        at.push_back(seen);
        for (std::size_t i = 0; i + 1 < at.size(); ++i) stretches[i].push_back((at[i + 1] - at[i]) / 1e6);
    }
    std::printf("  where a click decoded ahead goes (medians over %zu clicks, ms):\n", clicks.size());
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const Spread s = SpreadOf(stretches[i]);
        std::printf("    %-40s %6.2f (%.2f-%.2f)\n", kStretches[i], s.median, s.low, s.high);
    }
}

void Print(const char* what, const std::vector<double>& ms, const std::vector<double>& ratio)
{
    if (ms.empty()) {
        return;
    }
    const Spread t = SpreadOf(ms);
    const Spread r = SpreadOf(ratio);
    std::printf("  %-34s %6.1f ms (%.1f-%.1f)  %.3fx (%.3f-%.3f) of a full decode, n=%zu\n", what, t.median,
                t.low, t.high, r.median, r.low, r.high, ms.size());
}

int Run(const std::string& mode, char** argv)
{
    const Window window = std::strtoul(argv[0], nullptr, 0);
    const int pid = std::atoi(argv[1]);
    Screen screen(window, std::atoi(argv[2]), std::atoi(argv[3]));
    const fs::path folder = argv[4];
    const int count = std::atoi(argv[5]);
    const int pictures = mode == "floor" ? 2 : count;
    screen.MoveThere();

    std::vector<double> ms, ratio, first_ms, first_ratio;
    const long start_card_hwm = StatusKiBOf(pid, "VmHWM:");
    long after_four_hwm = -1;
    int shown = -1;
    std::vector<std::pair<std::int64_t, std::int64_t>> timed_clicks;
    for (int i = 0; i < count; ++i) {
        WaitUntilIdle(pid);
        screen.WaitPastDoubleClick();
        if (i == 0) {
            shown = PictureShowing(screen.Patch(), pictures);
        }
        const auto start = Clock::now();
        Seen seen;
        if (mode == "cold") {
            screen.PressRight();
            std::this_thread::sleep_for(8ms);
            screen.PressRight();
            // The step paints at once, so the first picture always shows before the second.
            seen = WaitForNewPicture(screen, shown, 2 * count, start, 2, 10s);
        } else {
            screen.Click();
            seen = WaitForNewPicture(screen, shown, pictures, start);
        }
        shown = seen.picture;
        if (mode == "warm" && i > 0) {
            timed_clicks.emplace_back(Nanoseconds(start),
                                      Nanoseconds(start) + static_cast<std::int64_t>(seen.ms * 1e6));
        }
        const double full = FullDecodeMs(folder / NumberedJpeg(seen.picture));
        const bool first = mode == "warm" && i == 0;
        (first ? first_ms : ms).push_back(seen.ms);
        (first ? first_ratio : ratio).push_back(seen.ms / full);
        if (mode == "warm" && i == 3) {
            WaitUntilIdle(pid);
            after_four_hwm = StatusKiBOf(pid, "VmHWM:");
        }
    }
    if (mode == "warm") {
        Print("first picture after the start card", first_ms, first_ratio);
        Print("click, decoded ahead", ms, ratio);
        if (after_four_hwm > 0) {
            std::printf("  peak memory: %.1f MB at the start card, %.1f MB after four pictures (+%.1f MB)\n",
                        start_card_hwm / 1024.0, after_four_hwm / 1024.0,
                        (after_four_hwm - start_card_hwm) / 1024.0);
        }
        if (const char* log = std::getenv("SORIMBEL_XCLICK_TIMING_LOG")) PrintBreakdown(log, timed_clicks);
    } else if (mode == "cold") {
        Print("two steps 8 ms apart, to the second", ms, ratio);
    } else {
        Print("floor: swap two held images", ms, ratio);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 7) {
        WritePictures(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::string(argv[5]) == "1",
                      std::atoi(argv[6]));
        return 0;
    }
    if ((mode == "warm" || mode == "cold" || mode == "floor") && argc == 8) {
        return Run(mode, argv + 2);
    }
    std::fprintf(stderr, "usage: see the top of bench_xclick.cpp\n");
    return 2;
}
