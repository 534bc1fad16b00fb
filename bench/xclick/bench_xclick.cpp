// The click as a person sees it on a real X server: an XTest press on the picture area, then
// the window's pixels read back from the server until the next picture's centre patch is
// there and the whole window has stopped changing (a softer picture replaced by a sharper
// one counts to the sharper); alternated with libjpeg's full-size decode of the same file,
// and djpeg's decode at the DCT scale the fit needs, in the same run.
// Every click comes after the same rest (and the program's being idle), the floor's too; the
// floor's clicks alternate with the program's warm ones.
// Driven by bench_xclick.sh, which starts the server and the program and brings the show up.
// Usage:
//   bench_xclick make FOLDER WIDTH HEIGHT PROGRESSIVE COUNT
//   bench_xclick warm WINDOW PID X Y FOLDER COUNT       clicks, each once the program is idle
//   bench_xclick presenter WINDOW PID X Y FOLDER COUNT  the same, the presenter's view (P)
//                                                       open for every other click
//   bench_xclick countdown WINDOW PID X Y FOLDER COUNT  the same, a countdown (T) running for
//                                                       every third click
//   bench_xclick overview WINDOW PID X Y FOLDER COUNT   a warm click, then one while the presenter
//                                                       view's overview (G) makes its thumbnails
//   bench_xclick cold WINDOW PID X Y FOLDER PAIRS       Right, and again as soon as its picture shows
//   bench_xclick reveal WINDOW PID X Y FOLDER COUNT     a warm click, R, then a click for each stage
//                                                       of the reveal, picture after picture
//   bench_xclick floor WINDOW PID X Y FOLDER CLICKS     the floor window, same as warm
// SORIMBEL_XCLICK_BASE_KIB: the peak (VmHWM) just after it was reset in the settings window
// with the folder chosen; memory growth is counted from there.
// SORIMBEL_XCLICK_FLOOR="WINDOW PID": the floor window, clicked before each warm click.
// SORIMBEL_XCLICK_HOLD_MS: each click holds the button this long and is timed from its release.
// SORIMBEL_XCLICK_AREA=WIDTHxHEIGHT: the program's picture area (831x612 unless full screen),
// which the cold row's djpeg scale is chosen for.
// SORIMBEL_XCLICK_VIEW=WINDOW: the presenter view, open, for the overview's G.
// SORIMBEL_XCLICK_PAIRS=FILE: the overview row's pair ratio is appended there, one a line, so
// that the script can gather the pairs of several programs.
// SORIMBEL_XCLICK_REVEAL=zoom|tiles|blocks|blur: the reveal row's way (bench_xclick.sh chooses it
// in the program's menu); SORIMBEL_XCLICK_REVEALS: how many pictures are revealed (7).
// SORIMBEL_XCLICK_FIGURES=FILE: each row's medians are also appended there, one "name value" a
// line, for bench_xclick.sh to set two programs' figures side by side.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <jpeglib.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "bench_support.h"
#include "full_decode.h"
#include "picture/fit.h"
#include "picture/read_file.h"
#include "xclick_pictures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Each click comes at least this long after the last one ended, as a presenter's do.
constexpr auto kRest = 2s;
// Between two reads of the patch: the resolution of every time measured.
constexpr auto kPollPause = 100us;
// The window unchanged this long after the new picture: nothing more is coming.
constexpr auto kSettled = 400ms;
// The picture area's designed size, which the fit of every picture is made for unless
// SORIMBEL_XCLICK_AREA says otherwise.
constexpr int kAreaWidth = 831;
constexpr int kAreaHeight = 612;

struct Area {
    int width = kAreaWidth;
    int height = kAreaHeight;
};

Area PictureArea() {
    Area area;
    if (const char* given = std::getenv("SORIMBEL_XCLICK_AREA")) {
        if (std::sscanf(given, "%dx%d", &area.width, &area.height) != 2) {
            std::fprintf(stderr, "SORIMBEL_XCLICK_AREA is not WIDTHxHEIGHT: %s\n", given);
            std::exit(2);
        }
    }
    return area;
}

/// Appends "value name" to SORIMBEL_XCLICK_FIGURES, when it is set.
void Figure(const std::string& name, double value) {
    if (const char* file = std::getenv("SORIMBEL_XCLICK_FIGURES")) {
        std::ofstream(file, std::ios::app) << value << ' ' << name << '\n';
    }
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// utime + stime of the process, in clock ticks.
long CpuTicks(int pid) {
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
void WaitUntilIdle(int pid) {
    long last = CpuTicks(pid);
    int quiet = 0;
    while (quiet < 5) {
        std::this_thread::sleep_for(50ms);
        const long now = CpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

long StatusKiBOf(int pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size());
        }
    }
    return -1;
}

/// A rectangle in a window's coordinates; empty by default.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Screen {
public:
    Screen(Window window, int x, int y) : display_(XOpenDisplay(nullptr)), window_(window), x_(x), y_(y) {
        if (display_ == nullptr) {
            std::fprintf(stderr, "no X display\n");
            std::exit(1);
        }
        // The window may be on another X screen than the display's default (the 4K floor is).
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) {
            std::fprintf(stderr, "no window 0x%lx\n", window_);
            std::exit(1);
        }
        root_ = attributes.root;
        width_ = attributes.width;
        height_ = attributes.height;
    }
    ~Screen() { XCloseDisplay(display_); }

    /// The colour at the centre of a 4 x 4 patch around (x, y) of the window, as the server has it.
    long Patch() {
        XImage* image = XGetImage(display_, window_, x_ - 2, y_ - 2, 4, 4, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return -1;
        }
        const long pixel = static_cast<long>(XGetPixel(image, 2, 2) & 0xffffff);
        XDestroyImage(image);
        return pixel;
    }
    /// All of the window's pixels as the server has them on screen (empty when it cannot say),
    /// those of `masked` (window coordinates) set to zero.
    std::string Frame(const Rect& masked = {}) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) {
            return {};
        }
        // Read from the screen over the window, which every server can give in one piece.
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, root_, 0, 0, &x, &y, &child);
        XImage* image = XGetImage(display_, root_, x, y, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        std::string bytes(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height);
        const int pixel_bytes = image->bits_per_pixel / 8;
        for (int y = std::max(0, masked.y); y < std::min(image->height, masked.y + masked.height); ++y) {
            const int from = std::clamp(masked.x, 0, image->width);
            const int to = std::clamp(masked.x + masked.width, 0, image->width);
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line + from * pixel_bytes,
                        (to - from) * pixel_bytes, '\0');
        }
        XDestroyImage(image);
        return bytes;
    }
    void MoveThere() {
        int root_x = 0, root_y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, root_, x_, y_, &root_x, &root_y, &child);
        Window pointer_root = 0;
        int ignored = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display_, root_, &pointer_root, &child, &ignored, &ignored, &ignored, &ignored,
                           &buttons)) {
            // The pointer is on another X screen, and XTest moves it only within its own.
            XWarpPointer(display_, None, root_, 0, 0, 0, 0, root_x, root_y);
        }
        XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
        XSync(display_, False);
    }
    /// Waits until a click would be one of its own: one within Qt's double-click interval
    /// (400 ms) of the last would be the second half of a double-click, which steps nothing.
    void WaitPastDoubleClick() const { std::this_thread::sleep_until(lastClick_ + 500ms); }
    /// Presses and releases the button, held for `hold` as a person holds it; returns when the
    /// click was made: at the press when it is not held, else at the release.
    Clock::time_point Click(std::chrono::milliseconds hold) {
        auto made = Clock::now();
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        if (hold > 0ms) {
            XFlush(display_);
            std::this_thread::sleep_for(hold);
            made = Clock::now();
        }
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        lastClick_ = Clock::now();
        return made;
    }
    /// The window's rows `ys`, each across its whole width, one after the other.
    std::string Rows(const std::vector<int>& ys) {
        std::string bytes;
        for (const int y : ys) {
            XImage* image = XGetImage(display_, window_, 0, y, width_, 1, AllPlanes, ZPixmap);
            if (image == nullptr) {
                return {};
            }
            bytes.append(image->data, static_cast<std::size_t>(image->bytes_per_line));
            XDestroyImage(image);
        }
        return bytes;
    }
    void PressRight() { Press(XK_Right); }
    void PressR() { Press(XK_r); }
    void PressP() { Press(XK_p); }
    void PressT() { Press(XK_t); }
    /// G in the presenter view `view`: the keyboard given to it first, as a host's click would.
    void PressGIn(Window view) {
        XSetInputFocus(display_, view, RevertToParent, CurrentTime);
        Press(XK_g);
        XSync(display_, False);
    }
    /// The top right corner where the countdown is drawn: the window's right quarter and its
    /// top quarter (the menu bar's end included), well beyond the plate's tenth of the height.
    [[nodiscard]] Rect CountdownCorner() const { return {width_ - width_ / 4, 0, width_ / 4, height_ / 4}; }
    /// Moves the point read and clicked to the window's centre.
    void AimAtCentre() {
        x_ = width_ / 2;
        y_ = height_ / 2;
    }

private:
    void Press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    Display* display_;
    Window window_;
    Window root_ = 0;
    int width_ = 0;
    int height_ = 0;
    Clock::time_point lastClick_;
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
                       std::chrono::milliseconds steady = 0ms) {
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
        // A breath between reads: a client that never stops asking keeps the server (which
        // serves one client's requests at a time) from handling the click and the paint
        // it is waiting for.
        std::this_thread::sleep_for(kPollPause);
    }
}

/// Polls the window's rows `ys` until they differ from `before`; returns when they first did.
Seen WaitForRowsChange(Screen& screen, const std::vector<int>& ys, const std::string& before,
                       Clock::time_point start) {
    for (;;) {
        const std::string now = screen.Rows(ys);
        if (!now.empty() && now != before) {
            return {-1, MillisecondsSince(start)};
        }
        if (Clock::now() - start > 20s) {
            std::fprintf(stderr, "nothing changed on screen after 20 s\n");
            std::exit(1);
        }
        std::this_thread::sleep_for(kPollPause);
    }
}

/// From `seen` (the patch's first showing of the new picture), reads the whole window until
/// it has not changed for kSettled; returns when its last state first showed: the patch's
/// moment when the first whole read already had it, else the end of the read that first did.
/// With `masked`, the pixels there are left out; `whole_ms` then gets when the whole window,
/// those pixels included, last changed within the same reads.
double SettledMs(Screen& screen, const Seen& seen, Clock::time_point start, const Rect& masked = {},
                 double* whole_ms = nullptr) {
    std::string last = screen.Frame(masked);
    std::string last_whole = whole_ms != nullptr ? screen.Frame() : std::string();
    double last_changed = seen.ms;
    double whole_changed = seen.ms;
    auto since = Clock::now();
    while (Clock::now() - since < kSettled) {
        std::string now = screen.Frame(masked);
        if (now != last) {
            last = std::move(now);
            last_changed = MillisecondsSince(start);
            since = Clock::now();
        }
        if (whole_ms != nullptr) {
            std::string whole = screen.Frame();
            if (whole != last_whole) {
                last_whole = std::move(whole);
                whole_changed = MillisecondsSince(start);
            }
        }
        if (Clock::now() - start > 20s) {
            std::fprintf(stderr, "the window never settled in 20 s\n");
            std::exit(1);
        }
    }
    if (whole_ms != nullptr) *whole_ms = whole_changed;
    return last_changed;
}

/// The picture's width and height, from its header.
std::pair<long, long> PictureSize(const std::vector<unsigned char>& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    const std::pair<long, long> size{cinfo.image_width, cinfo.image_height};
    jpeg_destroy_decompress(&cinfo);
    return size;
}

/// The smallest DCT scale n/8 at which the picture in `file` still covers its fit in the area.
int FitScaleEighths(const std::vector<unsigned char>& jpeg, Area area) {
    const auto [width, height] = PictureSize(jpeg);
    const FitRect fit = FitPicture(static_cast<int>(width), static_cast<int>(height), area.width, area.height);
    for (int n = 1; n < 8; ++n) {
        if ((width * n + 7) / 8 >= fit.width && (height * n + 7) / 8 >= fit.height) {
            return n;
        }
    }
    return 8;
}

/// djpeg's own decode of `file` at the fit's DCT scale, as a process, output thrown away.
double ScaledDjpegMs(const fs::path& file, int eighths) {
    const std::string scale = std::to_string(eighths) + "/8";
    const std::string path = file.string();
    const char* argv[] = {"djpeg", "-scale", scale.c_str(), "-outfile", "/dev/null", path.c_str(), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "djpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        std::fprintf(stderr, "djpeg could not be started (libjpeg-turbo-progs)\n");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double ms = MillisecondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "djpeg failed on %s\n", path.c_str());
        std::exit(1);
    }
    return ms;
}

double FullDecodeMs(const fs::path& file) {
    const auto start = Clock::now();
    volatile long sink = FullDecode(ReadPictureFile(file));
    (void)sink;
    return MillisecondsSince(start);
}

std::int64_t Nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

/// A step's marks in a build with SORIMBEL_TIMING, and the stretches between them: the first
/// from the press to the first mark, the last from the last mark to the pixels.
struct Marks {
    std::vector<const char*> marks;
    std::vector<const char*> stretches;
};

/// A step to another picture, decoded ahead.
Marks StepMarks() {
    return {{"release", "asked", "loaded", "paint", "refit", "drawn", "flushed"},
            {"X server: the click to the program", "event to the step asked of the worker",
             "the worker's header read and check, and its news back", "to the paint", "refit", "paint",
             "backing store's flush", "X server: flush to pixels"}};
}

/// A reveal's next stage: no worker in between.
Marks StageMarks() {
    return {{"release", "paint", "refit", "drawn", "flushed"},
            {"X server: the click to the program", "to the paint", "refit", "paint", "backing store's flush",
             "X server: flush to pixels"}};
}

/// From the program's step lines in `log` (a build with SORIMBEL_TIMING), the median time of
/// each stretch of the clicks that took [press, seen] (steady_clock is CLOCK_MONOTONIC here).
void PrintBreakdown(const std::string& log, const std::vector<std::pair<std::int64_t, std::int64_t>>& clicks,
                    const Marks& kind = StepMarks(), const char* what = "a click decoded ahead") {
    std::vector<std::vector<double>> stretches(kind.stretches.size());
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
    std::size_t matched = 0;
    for (const auto& [press, seen] : clicks) {
        std::map<std::string, std::int64_t> found;
        for (const auto& step : steps) {
            for (const auto& [name, at] : step) {
                if (at >= press && at <= seen + 50'000'000 && !found.count(name)) found[name] = at;
            }
        }
        std::vector<std::int64_t> at{press};
        bool all = true;
        for (const char* mark : kind.marks) {
            if (!found.count(mark)) {
                all = false;
                break;
            }
            at.push_back(found[mark]);
        }
        if (!all) continue;
        at.push_back(seen);
        ++matched;
        for (std::size_t i = 0; i + 1 < at.size(); ++i) stretches[i].push_back((at[i + 1] - at[i]) / 1e6);
    }
    if (matched == 0) return;
    std::printf("  where %s goes (medians over %zu clicks, ms):\n", what, matched);
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const Spread s = SpreadOf(stretches[i]);
        std::printf("    %-40s %6.2f (%.2f-%.2f)\n", kind.stretches[i], s.median, s.low, s.high);
    }
}

void Print(const char* what, const std::vector<double>& ms, const std::vector<double>& ratio,
           const std::vector<double>& scaled_ratio = {}, int eighths = 0) {
    if (ms.empty()) {
        return;
    }
    const Spread t = SpreadOf(ms);
    const Spread r = SpreadOf(ratio);
    std::printf("  %-34s %6.1f ms (%.1f-%.1f)  %.3fx (%.3f-%.3f) of a full decode", what, t.median, t.low, t.high,
                r.median, r.low, r.high);
    Figure(std::string(what) + ", ms", t.median);
    Figure(std::string(what) + ", over a full decode", r.median);
    if (!scaled_ratio.empty()) {
        const Spread d = SpreadOf(scaled_ratio);
        std::printf(", %.3fx (%.3f-%.3f) of djpeg -scale %d/8", d.median, d.low, d.high, eighths);
        Figure(std::string(what) + ", over djpeg -scale " + std::to_string(eighths) + "/8", d.median);
    }
    std::printf(", n=%zu\n", ms.size());
}

void PrintTimes(const char* what, const std::vector<double>& ms) {
    if (ms.empty()) {
        return;
    }
    const Spread t = SpreadOf(ms);
    std::printf("  %-34s %6.1f ms (%.1f-%.1f), n=%zu\n", what, t.median, t.low, t.high, ms.size());
    Figure(std::string(what) + ", ms", t.median);
}

/// `what` over `reference`, click by click, and of the medians.
void PrintRatio(const char* what, const std::vector<double>& ms, const std::vector<double>& reference,
                const std::vector<double>& pair_ratio, const char* over = "the click without it") {
    if (ms.empty() || reference.empty()) {
        return;
    }
    const Spread t = SpreadOf(ms);
    const Spread p = SpreadOf(pair_ratio);
    const double medians = t.median / SpreadOf(reference).median;
    std::printf("  %-34s %6.1f ms (%.1f-%.1f)  %.3fx %s (pairs %.3f-%.3f, medians %.3fx), n=%zu\n", what, t.median,
                t.low, t.high, p.median, over, p.low, p.high, medians, ms.size());
    Figure(std::string(what) + ", ms", t.median);
    Figure(std::string(what) + ", over " + over + " (pairs)", p.median);
    Figure(std::string(what) + ", over " + over + " (medians)", medians);
}

/// The floor window's click (bench_xclick.sh keeps it open beside the program), from
/// SORIMBEL_XCLICK_FLOOR="WINDOW PID"; rested and timed as the program's clicks are.
class Floor {
public:
    Floor(Window window, int pid, std::chrono::milliseconds hold) : screen_(window, 0, 0), pid_(pid), hold_(hold) {
        // The floor is the size of the area it stands for, which SORIMBEL_XCLICK_AREA may say.
        screen_.AimAtCentre();
    }

    /// The floor's next click, timed to its last changed pixel.
    double Click() {
        screen_.MoveThere();
        WaitUntilIdle(pid_);
        std::this_thread::sleep_until(restedFrom_ + kRest);
        screen_.WaitPastDoubleClick();
        if (shown_ < 0) {
            shown_ = PictureShowing(screen_.Patch(), 2);
        }
        const auto start = screen_.Click(hold_);
        Seen seen = WaitForNewPicture(screen_, shown_, 2, start);
        shown_ = seen.picture;
        const double ms = SettledMs(screen_, seen, start);
        restedFrom_ =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
        return ms;
    }

private:
    Screen screen_;
    int pid_;
    std::chrono::milliseconds hold_;
    int shown_ = -1;
    Clock::time_point restedFrom_ = Clock::now();
};

/// How long each click holds the button: SORIMBEL_XCLICK_HOLD_MS, 0 by default.
std::chrono::milliseconds Hold() {
    const char* hold = std::getenv("SORIMBEL_XCLICK_HOLD_MS");
    return std::chrono::milliseconds(hold != nullptr ? std::atoi(hold) : 0);
}

std::unique_ptr<Floor> FloorBeside() {
    const char* floor = std::getenv("SORIMBEL_XCLICK_FLOOR");
    if (floor == nullptr) {
        return nullptr;
    }
    std::istringstream words(floor);
    Window window = 0;
    int pid = 0;
    words >> window >> pid;
    return std::make_unique<Floor>(window, pid, Hold());
}

int Run(const std::string& mode, char** argv) {
    const Window window = std::strtoul(argv[0], nullptr, 0);
    const int pid = std::atoi(argv[1]);
    Screen screen(window, std::atoi(argv[2]), std::atoi(argv[3]));
    const fs::path folder = argv[4];
    const int count = std::atoi(argv[5]);
    const int pictures = mode == "floor" ? 2 : count;
    screen.MoveThere();

    std::vector<double> ms, ratio, scaled_ratio, first_ms, first_ratio;
    int eighths = 0;
    // The presenter's view (or the countdown): clicks with it open, without, and each open one
    // over the next.
    std::vector<double> open_ms, closed_ms, pair_ratio;
    bool view_open = false;
    // The countdown's clicks: their last change with the countdown's corner read too.
    std::vector<double> whole_ms, after_ms;
    bool after_countdown = false;
    const Rect corner = mode == "countdown" ? screen.CountdownCorner() : Rect{};
    // The overview's click: the view it is opened in, and whether its thumbnails were still
    // being made as the click came and once its picture had settled.
    const char* view = std::getenv("SORIMBEL_XCLICK_VIEW");
    if (mode == "overview" && view == nullptr) {
        std::fprintf(stderr, "the overview row needs SORIMBEL_XCLICK_VIEW\n");
        return 2;
    }
    bool busy_at_click = false, busy_after = false;
    const char* base = std::getenv("SORIMBEL_XCLICK_BASE_KIB");
    const long base_hwm = base != nullptr ? std::atol(base) : StatusKiBOf(pid, "VmHWM:");
    long after_four_hwm = -1;
    // The floor's clicks alternate with the warm ones, so that both see the same moment of a
    // shared machine; each warm click over the floor's just before it.
    const std::unique_ptr<Floor> floor = mode == "warm" ? FloorBeside() : nullptr;
    std::vector<double> floor_ms, floor_ratio;
    int shown = -1;
    auto rested_from = Clock::now();
    std::vector<std::pair<std::int64_t, std::int64_t>> timed_clicks;
    // The overview's show is COUNT pictures; a program makes each thumbnail once, so it gets
    // one click while they are made, after the first picture and a warm click.
    const int clicks = mode == "overview" ? 3 : count;
    for (int i = 0; i < clicks; ++i) {
        if (mode == "presenter" && i > 0 && view_open != (i % 2 == 1)) {
            screen.PressP();
            view_open = !view_open;
        }
        if (mode == "countdown" && i > 0) {
            // In threes: the click after the one that ended a countdown, a warm click, then a
            // click with a countdown started well before it (it has ticked by then); the step
            // ends it. The countdown's click is set over the warm one just before it.
            after_countdown = view_open;
            view_open = i % 3 == 0;
            if (view_open) {
                screen.PressT();
            }
        }
        if (floor && i > 0) {
            floor_ms.push_back(floor->Click());
            screen.MoveThere();
        }
        WaitUntilIdle(pid);
        std::this_thread::sleep_until(rested_from + kRest);
        screen.WaitPastDoubleClick();
        if (i == 0) {
            shown = PictureShowing(screen.Patch(), pictures);
        }
        if (mode == "overview" && i == 2) {
            // The overview opens and asks for its 60 thumbnails; the click comes while the
            // first of them are still being decoded.
            const long before = CpuTicks(pid);
            screen.PressGIn(std::strtoul(view, nullptr, 0));
            std::this_thread::sleep_for(150ms);
            busy_at_click = CpuTicks(pid) > before;
        }
        auto start = Clock::now();
        Seen seen;
        if (mode == "cold") {
            // A press while a step is still being read is dropped, so the second comes the
            // moment the first step's picture is there: before the decode ahead begins
            // (20 ms after a paint), it finds none made for it. Timed from the second press.
            screen.PressRight();
            const Seen first = WaitForNewPicture(screen, shown, 2 * count, start);
            start = Clock::now();
            screen.PressRight();
            seen = WaitForNewPicture(screen, first.picture, 2 * count, start);
        } else {
            start = screen.Click(Hold());
            seen = WaitForNewPicture(screen, shown, pictures, start);
        }
        shown = seen.picture;
        double whole = 0;
        seen.ms = SettledMs(screen, seen, start, corner, mode == "countdown" ? &whole : nullptr);
        if (mode == "countdown" && i > 0 && view_open) {
            whole_ms.push_back(whole);
        }
        if (mode == "overview" && i == 2) {
            const long settled = CpuTicks(pid);
            std::this_thread::sleep_for(100ms);
            busy_after = CpuTicks(pid) > settled;
        }
        rested_from =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(seen.ms));
        const bool warm = mode == "warm" || mode == "presenter" || mode == "countdown" || mode == "overview";
        if (mode == "warm" && i > 0) {
            timed_clicks.emplace_back(Nanoseconds(start),
                                      Nanoseconds(start) + static_cast<std::int64_t>(seen.ms * 1e6));
        }
        const fs::path file = folder / NumberedJpeg(seen.picture);
        // The references run alone, not beside the program's decode of the step after.
        WaitUntilIdle(pid);
        const double full = FullDecodeMs(file);
        const bool first = warm && i == 0;
        (first ? first_ms : ms).push_back(seen.ms);
        (first ? first_ratio : ratio).push_back(seen.ms / full);
        if (!first && !floor_ms.empty()) {
            floor_ratio.push_back(seen.ms / floor_ms.back());
        }
        if (mode == "cold") {
            eighths = FitScaleEighths(ReadPictureFile(file), PictureArea());
            scaled_ratio.push_back(seen.ms / ScaledDjpegMs(file, eighths));
        }
        if (mode == "countdown" && i > 0) {
            if (view_open) {
                open_ms.push_back(seen.ms);
                if (!closed_ms.empty()) {
                    pair_ratio.push_back(open_ms.back() / closed_ms.back());
                }
            } else {
                (after_countdown ? after_ms : closed_ms).push_back(seen.ms);
            }
        }
        if (mode == "presenter" && i > 0) {
            (view_open ? open_ms : closed_ms).push_back(seen.ms);
            if (!view_open && i >= 2 && open_ms.size() == closed_ms.size()) {
                pair_ratio.push_back(open_ms.back() / closed_ms.back());
            }
        }
        if (mode == "warm" && i == 3) {
            WaitUntilIdle(pid);
            after_four_hwm = StatusKiBOf(pid, "VmHWM:");
        }
    }
    if (mode == "warm") {
        Print("first picture after the start card", first_ms, first_ratio);
        Print("click, decoded ahead", ms, ratio);
        PrintTimes("floor: swap two held images", floor_ms);
        PrintRatio("click over the floor's", ms, floor_ms, floor_ratio, "the floor's just before");
        if (after_four_hwm > 0) {
            std::printf(
                "  peak memory: %.1f MB with the folder chosen (peak reset), %.1f MB after four pictures "
                "(+%.1f MB)\n",
                base_hwm / 1024.0, after_four_hwm / 1024.0, (after_four_hwm - base_hwm) / 1024.0);
            Figure("peak memory growth over four pictures, MB", (after_four_hwm - base_hwm) / 1024.0);
        }
        if (const char* log = std::getenv("SORIMBEL_XCLICK_TIMING_LOG")) PrintBreakdown(log, timed_clicks);
    } else if (mode == "presenter") {
        PrintTimes("click, view closed", closed_ms);
        PrintRatio("click, presenter's view open", open_ms, closed_ms, pair_ratio);
    } else if (mode == "countdown") {
        PrintTimes("warm click, no countdown", closed_ms);
        PrintRatio("click, countdown running", open_ms, closed_ms, pair_ratio, "the warm click before it");
        PrintTimes("the same, its corner read too", whole_ms);
        PrintTimes("the click after one that ended it", after_ms);
    } else if (mode == "overview") {
        if (ms.size() != 2) {
            std::fprintf(stderr, "the overview row takes 3 clicks\n");
            return 1;
        }
        const double ratio = ms[1] / ms[0];
        std::printf(
            "  warm click %.1f ms, while thumbnails are made %.1f ms: %.3fx; thumbnails being made at the "
            "click: %s, after its picture: %s\n",
            ms[0], ms[1], ratio, busy_at_click ? "yes" : "no", busy_after ? "yes" : "no");
        if (const char* pairs = std::getenv("SORIMBEL_XCLICK_PAIRS")) {
            std::ofstream(pairs, std::ios::app)
                << ms[0] << ' ' << ms[1] << ' ' << ratio << ' ' << busy_at_click << ' ' << busy_after << '\n';
        }
    } else if (mode == "cold") {
        Print("the second of two steps back to back", ms, ratio, scaled_ratio, eighths);
    } else {
        Print("floor: swap two held images", ms, ratio);
    }
    return 0;
}

/// The rows that show a reveal's next stage has come: one through the middle of each of the
/// tiles' four rows, across the window, so that every tile uncovered crosses one (the other
/// ways change every row). In window coordinates, for a picture of `size` fitted into `area`,
/// whose centre is at `centre_y`.
std::vector<int> StageRows(std::pair<long, long> size, Area area, int centre_y) {
    constexpr int kTileRows = 4;
    const FitRect fit =
        FitPicture(static_cast<int>(size.first), static_cast<int>(size.second), area.width, area.height);
    const int top = centre_y - area.height / 2 + fit.y;
    std::vector<int> ys;
    for (int row = 0; row < kTileRows; ++row) {
        ys.push_back(top + (2 * row + 1) * fit.height / (2 * kTileRows));
    }
    return ys;
}

/// The share of the pixels that differ between two reads of the same window.
double ChangedShare(const std::string& before, const std::string& after) {
    const std::size_t pixels = std::min(before.size(), after.size()) / 4;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        changed += before.compare(i * 4, 4, after, i * 4, 4) != 0;
    }
    return pixels > 0 ? static_cast<double>(changed) / static_cast<double>(pixels) : 0;
}

/// Picture after picture: a warm click to it, R, then a click for each stage of its reveal up
/// to the whole picture, each rested and timed as a warm click is and set over the warm click
/// that brought its picture. A stage's paint is first seen on StageRows, then the whole window
/// is read until it settles, as for a step.
int RunReveal(char** argv) {
    const Window window = std::strtoul(argv[0], nullptr, 0);
    const int pid = std::atoi(argv[1]);
    const int centre_y = std::atoi(argv[3]);
    Screen screen(window, std::atoi(argv[2]), centre_y);
    const fs::path folder = argv[4];
    const int count = std::atoi(argv[5]);
    const char* chosen = std::getenv("SORIMBEL_XCLICK_REVEAL");
    const std::string way = chosen != nullptr ? chosen : "zoom";
    if (way != "zoom" && way != "tiles" && way != "blocks" && way != "blur") {
        std::fprintf(stderr, "SORIMBEL_XCLICK_REVEAL is none of zoom, tiles, blocks, blur: %s\n", way.c_str());
        return 2;
    }
    // The last stage is the whole picture.
    const int stages = way == "zoom" ? 4 : 6;
    const char* asked = std::getenv("SORIMBEL_XCLICK_REVEALS");
    const int reveals = std::min(count - 1, asked != nullptr ? std::atoi(asked) : 7);
    const std::vector<int> rows =
        StageRows(PictureSize(ReadPictureFile(folder / NumberedJpeg(0))), PictureArea(), centre_y);
    screen.MoveThere();

    std::vector<double> warm_ms, cover_ms, stage_ms, pair_ratio, changed;
    std::vector<std::vector<double>> by_stage(stages - 1), by_stage_ratio(stages - 1);
    // [press, last change] of each, for the timing build's breakdown.
    using Timed = std::vector<std::pair<std::int64_t, std::int64_t>>;
    Timed warm_clicks, stage_clicks;
    std::vector<Timed> stage_clicks_by(stages - 1);
    const auto timed = [](Clock::time_point start, double ms) {
        return std::pair(Nanoseconds(start), Nanoseconds(start) + static_cast<std::int64_t>(ms * 1e6));
    };
    int shown = PictureShowing(screen.Patch(), count);
    auto rested_from = Clock::now();
    const auto rest = [&] {
        WaitUntilIdle(pid);
        std::this_thread::sleep_until(rested_from + kRest);
        screen.WaitPastDoubleClick();
    };
    const auto settled = [&](Clock::time_point start, double ms) {
        rested_from =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    };
    // The first click, from the start card, is no warm click: its picture is not revealed.
    for (int i = 0; i <= reveals; ++i) {
        rest();
        auto start = screen.Click(Hold());
        const Seen seen = WaitForNewPicture(screen, shown, count, start);
        shown = seen.picture;
        const double warm = SettledMs(screen, seen, start);
        settled(start, warm);
        if (i == 0) {
            continue;
        }
        warm_ms.push_back(warm);
        warm_clicks.push_back(timed(start, warm));
        // R once the step's decode ahead is made, as a host would after a look at the picture.
        WaitUntilIdle(pid);
        const std::string whole = screen.Frame();
        const std::string uncovered = screen.Rows(rows);
        start = Clock::now();
        screen.PressR();
        const Seen covered = WaitForRowsChange(screen, rows, uncovered, start);
        cover_ms.push_back(SettledMs(screen, covered, start));
        settled(start, cover_ms.back());
        std::string last = screen.Frame();
        for (int stage = 1; stage < stages; ++stage) {
            // Rested and idle: the stage to come has been made ahead.
            rest();
            const std::string before = screen.Rows(rows);
            start = screen.Click(Hold());
            const Seen next = WaitForRowsChange(screen, rows, before, start);
            const double ms = SettledMs(screen, next, start);
            settled(start, ms);
            std::string frame = screen.Frame();
            // Only the last stage is the picture as it was before R: a click lost, or another
            // way than the one chosen, shows here.
            if ((frame == whole) != (stage == stages - 1)) {
                std::fprintf(stderr, "%s: after stage %d's click the picture is %s\n", way.c_str(), stage,
                             frame == whole ? "whole already" : "still not whole");
                return 1;
            }
            if (i == 1) {
                changed.push_back(ChangedShare(last, frame));
            }
            last = std::move(frame);
            stage_ms.push_back(ms);
            pair_ratio.push_back(ms / warm);
            by_stage[stage - 1].push_back(ms);
            by_stage_ratio[stage - 1].push_back(ms / warm);
            stage_clicks.push_back(timed(start, ms));
            stage_clicks_by[stage - 1].push_back(timed(start, ms));
        }
    }
    PrintTimes("warm click (to the picture revealed)", warm_ms);
    PrintTimes("R: the first stage", cover_ms);
    PrintRatio("stage click, every stage", stage_ms, warm_ms, pair_ratio, "the warm click before it");
    for (int stage = 1; stage < stages; ++stage) {
        const std::string what = "stage " + std::to_string(stage) + " to " +
                                 (stage == stages - 1 ? std::string("whole") : std::to_string(stage + 1));
        PrintRatio(what.c_str(), by_stage[stage - 1], warm_ms, by_stage_ratio[stage - 1], "the warm click before it");
    }
    std::printf("  share of the window each stage's click changed (first reveal):");
    for (const double share : changed) {
        std::printf(" %.2f", share);
    }
    std::printf("\n");
    if (const char* log = std::getenv("SORIMBEL_XCLICK_TIMING_LOG")) {
        PrintBreakdown(log, warm_clicks, StepMarks(), "the warm click");
        PrintBreakdown(log, stage_clicks, StageMarks(), "a stage's click");
        for (int stage = 1; stage < stages; ++stage) {
            const std::string what = "stage " + std::to_string(stage) + "'s click";
            PrintBreakdown(log, stage_clicks_by[stage - 1], StageMarks(), what.c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 7) {
        WritePictures(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::string(argv[5]) == "1",
                      std::atoi(argv[6]));
        return 0;
    }
    if ((mode == "warm" || mode == "presenter" || mode == "countdown" || mode == "overview" || mode == "cold" ||
         mode == "floor") &&
        argc == 8) {
        return Run(mode, argv + 2);
    }
    if (mode == "reveal" && argc == 8) {
        return RunReveal(argv + 2);
    }
    std::fprintf(stderr, "usage: see the top of bench_xclick.cpp\n");
    return 2;
}
