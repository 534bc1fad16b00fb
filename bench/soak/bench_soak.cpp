// Soak: 10,000 clicks through shows of mixed good and bad pictures with the real windows
// offscreen, restarting shows and rescanning along the way. Prints resident memory after
// the first 100 steps, half-way and at the end, and the error reports against those the bad
// pictures owe. Fails when memory grows by more than a few MB in all, or by more than the
// allocator's slack over the second half (where a leak would show), or when a report is
// missing or extra.
// Usage: bench_soak [STEPS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>

#include "picture/heap_reuse.h"

#include "soak.h"
#include "temp_folder.h"

namespace {

// The first thousand steps or so settle the allocator's and Qt's caches (about 4 MiB here);
// after that the resident size should stay flat.
constexpr long kMaxGrowthKiB = 8 * 1024;
constexpr long kMaxSecondHalfGrowthKiB = 1024;

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program sets it up.
    ReuseFreedPictureMemory();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int steps = argc > 1 ? std::atoi(argv[1]) : 10'000;
    QApplication app(argc, argv);

    TempFolder folder;
    FillSoakFolders(folder.path());
    const SoakResult r = RunSoak(folder.path(), steps);

    const long growth = r.resident_at_end_kib - r.resident_after_100_kib;
    const long second_half = r.resident_at_end_kib - r.resident_at_half_kib;
    std::printf("bench_soak: %d steps over %d shows and %d scans\n", r.steps, r.shows, r.scans);
    std::printf(
        "resident memory: %ld KiB after 100 steps, %ld KiB half-way, %ld KiB at the end "
        "(%+ld KiB in all, %+ld KiB over the second half)\n",
        r.resident_after_100_kib, r.resident_at_half_kib, r.resident_at_end_kib, growth, second_half);
    std::printf("error reports: %d, owed by the bad pictures: %d\n", r.reports, r.owed_reports);

    bool ok = true;
    if (growth > kMaxGrowthKiB) {
        std::printf("FAIL: resident memory grew by more than %ld KiB\n", kMaxGrowthKiB);
        ok = false;
    }
    if (second_half > kMaxSecondHalfGrowthKiB) {
        std::printf("FAIL: resident memory still grew by more than %ld KiB over the second half\n",
                    kMaxSecondHalfGrowthKiB);
        ok = false;
    }
    if (r.reports != r.owed_reports) {
        std::printf("FAIL: the reports do not match the failed draws\n");
        ok = false;
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
