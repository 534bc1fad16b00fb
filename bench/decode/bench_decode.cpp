// Drawing a photo into the 831 x 612 picture area (load, decode at the DCT scale that
// covers the area, resample) against libjpeg's plain full-size decode of the same file,
// alternated in one run; then the peak memory of each, measured in fresh processes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "full_decode.h"
#include "photo_jpeg.h"
#include "picture/fit.h"
#include "picture/jpeg_picture.h"
#include "picture/read_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The picture area each draw is fitted into.
constexpr int kAreaWidth = 831;
constexpr int kAreaHeight = 612;

struct Case {
    const char* name;
    int width;
    int height;
    bool progressive;
    int rounds;
};

const Case kCases[] = {
    {"2 MP baseline", 1632, 1224, false, 15}, {"2 MP progressive", 1632, 1224, true, 15},
    {"12 MP baseline", 4000, 3000, false, 9}, {"12 MP progressive", 4000, 3000, true, 9},
    {"24 MP baseline", 6000, 4000, false, 7}, {"24 MP progressive", 6000, 4000, true, 7},
};

// Load, fit into the area, then scale to the fitted size. The width is returned so the scaled
// result is used.
long DrawLikeTheWindow(const fs::path& file) {
    const auto picture = JpegPicture::Load(file);
    const FitRect fit = FitPicture(picture->size().width(), picture->size().height(), kAreaWidth, kAreaHeight);
    return picture->Scaled(QSize(fit.width, fit.height)).width();
}

long DecodeFullSize(const fs::path& file) {
    return FullDecode(ReadPictureFile(file));
}

// Both sides are timed through this one function, including the file read. The volatile sink keeps
// the result.
double MillisecondsOf(long (*work)(const fs::path&), const fs::path& file) {
    const auto start = Clock::now();
    volatile long sink = work(file);
    (void)sink;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Child mode: the growth of this fresh process's peak resident memory over one draw.
int MeasurePeak(const std::string& mode, const fs::path& file) {
    // Reports the growth of VmHWM over one draw, so memory the process held before (libraries,
    // startup) is left out.
    const long before = StatusKiB("VmHWM:");
    if (mode == "ours") {
        (void)DrawLikeTheWindow(file);
    } else {
        (void)DecodeFullSize(file);
    }
    std::printf("%ld\n", StatusKiB("VmHWM:") - before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        return MeasurePeak(argv[2], argv[3]);
    }

    const fs::path dir = FreshTempFolder("decode");

    std::printf("Draw into %dx%d (load + DCT-scaled decode + resample) vs full-size libjpeg decode\n", kAreaWidth,
                kAreaHeight);
    std::printf("%-18s %7s %10s %10s %8s %17s\n", "picture", "MB", "ours ms", "full ms", "ratio", "ratio spread");
    for (const Case& c : kCases) {
        const fs::path file = dir / (std::string(c.name) + ".jpg");
        WriteFile(file, MakePhotoJpeg(c.width, c.height, c.progressive));
        (void)MillisecondsOf(DrawLikeTheWindow, file);  // warm the page cache and the code
        (void)MillisecondsOf(DecodeFullSize, file);

        std::vector<double> ours;
        std::vector<double> full;
        std::vector<double> ratios;
        for (int round = 0; round < c.rounds; ++round) {
            // Alternating, and swapping which goes first, spreads any drift in the
            // machine's load over both sides.
            double a = 0;
            double b = 0;
            // Even rounds run ours first and odd rounds run the full decode first.
            if (round % 2 == 0) {
                a = MillisecondsOf(DrawLikeTheWindow, file);
                b = MillisecondsOf(DecodeFullSize, file);
            } else {
                b = MillisecondsOf(DecodeFullSize, file);
                a = MillisecondsOf(DrawLikeTheWindow, file);
            }
            ours.push_back(a);
            full.push_back(b);
            // A ratio below 1 means our draw was faster than the full decode in that round.
            ratios.push_back(a / b);
        }
        // rounds is at least 7 in each case, so ratios is never empty here.
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%-18s %7.1f %10.1f %10.1f %7.2fx %8.2f - %5.2fx\n", c.name, double(fs::file_size(file)) / 1e6,
                    SpreadOf(ours).median, SpreadOf(full).median, SpreadOf(ratios).median, *low, *high);
    }

    std::printf("\nPeak memory growth of one draw, each in a fresh process (a full-size 24 MP image is 96 MB)\n");
    for (const Case& c : kCases) {
        // Only the 24 MP cases pass, since 6000 x 4000 = 24,000,000; the 2 and 12 MP cases are
        // skipped.
        if (c.width * c.height < 20'000'000) {
            continue;
        }
        const fs::path file = dir / (std::string(c.name) + ".jpg");
        // Reruns this binary as `--peak ours file` and `--peak full file`, each in its own
        // process.
        const long ours = PeakInFreshProcess(argv[0], "ours", file);
        const long full = PeakInFreshProcess(argv[0], "full", file);
        std::printf("%-18s ours %6.1f MB   full decode %6.1f MB\n", c.name, ours * 1024 / 1e6, full * 1024 / 1e6);
    }

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
