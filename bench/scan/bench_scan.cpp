// Scans a folder of 100,000 entries with ScanFolder and, alternating in the same run, lists it
// with `find DIR -maxdepth 1`; prints both medians and the ratio scan/find with its spread.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "show/scan.h"
#include "show/show.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The folder holds this many entries, of which MakeFolder makes about half `.jpg`/`.JPG` files and
// the rest `.png` files and folders.
constexpr int kEntries = 100'000;

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// A fresh folder of kEntries entries: .jpg, .JPG and .png files and folders, mixed.
fs::path MakeFolder() {
    const fs::path dir = FreshTempFolder("scan");
    for (int i = 0; i < kEntries; ++i) {
        const std::string stem = "entry" + std::to_string(i);
        // Each run of ten entries has one folder, three `.png`, two `.JPG` and four `.jpg` files.
        // Every other folder is itself named `.jpg` (i = 20 gives the folder "entry20.jpg", i = 10
        // gives "entry10"), so the scan meets folders with a picture's name.
        switch (i % 10) {
        case 0:
            fs::create_directory(dir / (stem + (i % 20 == 0 ? ".jpg" : "")));
            break;
        case 1:
        case 2:
        case 3:
            // The temporary stream creates an empty file and closes it at the end of the
            // statement.
            std::ofstream(dir / (stem + ".png"));
            break;
        case 4:
        case 5:
            std::ofstream(dir / (stem + ".JPG"));
            break;
        default:
            std::ofstream(dir / (stem + ".jpg"));
            break;
        }
    }
    return dir;
}

double TimeScan(const fs::path& dir, std::size_t& found) {
    // A fresh Show each round keeps FileList to this scan's pictures alone.
    Show show;
    const auto start = Clock::now();
    ScanFolder(show, dir);
    const auto stop = Clock::now();
    found = show.FileList.size();
    return Millis(stop - start);
}

double TimeFind(const fs::path& dir) {
    const auto start = Clock::now();
    // The time includes fork, exec and the wait, so find is charged its process start as well as
    // its listing.
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // The listing goes to /dev/null; if that cannot be opened, find writes to the inherited
        // stdout.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execlp("find", "find", dir.c_str(), "-maxdepth", "1", static_cast<char*>(nullptr));
        // Exit code 127 when exec fails makes the parent throw "find failed".
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto stop = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("find failed");
    return Millis(stop - start);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // With an even count this averages the two middle values, e.g. {1, 2, 3, 4} gives 2.5.
    // `rounds` is at least 1, so the vector is never empty here.
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric or zero argument makes atoi return 0, which is raised to 1 round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::printf("bench_scan: making %d entries...\n", kEntries);
    const fs::path dir = MakeFolder();
    int rc = 0;
    try {
        std::size_t found = 0;
        TimeScan(dir, found);  // warm the caches for both sides
        TimeFind(dir);
        std::vector<double> scan, find, ratio;
        for (int r = 0; r < rounds; ++r) {
            scan.push_back(TimeScan(dir, found));
            find.push_back(TimeFind(dir));
            // Each ratio pairs a scan with the find that ran right after it in the same round.
            ratio.push_back(scan.back() / find.back());
        }
        const auto [smin, smax] = std::minmax_element(scan.begin(), scan.end());
        const auto [fmin, fmax] = std::minmax_element(find.begin(), find.end());
        const auto [rmin, rmax] = std::minmax_element(ratio.begin(), ratio.end());
        std::printf("ScanFolder:     median %.2f ms (min %.2f, max %.2f), %zu pictures\n", Median(scan), *smin, *smax,
                    found);
        std::printf("find -maxdepth: median %.2f ms (min %.2f, max %.2f)\n", Median(find), *fmin, *fmax);
        // The headline figure is the median over the median; the per-round ratios give only its
        // spread.
        std::printf("ratio scan/find: %.2f (per round min %.2f, max %.2f) over %d rounds\n",
                    Median(scan) / Median(find), *rmin, *rmax, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_scan: %s\n", e.what());
        rc = 1;
    }
    // The error_code overload keeps cleanup from throwing, and it runs after the catch, so the
    // folder is removed even when a round failed.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
