// A shorter soak than bench/soak, for the sanitizer build: LeakSanitizer checks at exit that
// thousands of loads, draws, failures and rescans leave nothing behind.
#include <chrono>

#include <gtest/gtest.h>

#include "guards.h"
#include "soak.h"
#include "temp_folder.h"

using namespace std::chrono_literals;

TEST(Soak, ShortRunReportsEveryFailedDrawOnce) {
    TempFolder folder;
    FillSoakFolders(folder.path());
    Watchdog watchdog(300s, "the short soak");
    const SoakResult r = RunSoak(folder.path(), 1500);
    EXPECT_EQ(r.steps, 1500);
    EXPECT_GT(r.shows, 10);
    EXPECT_GT(r.scans, 2);
    EXPECT_GT(r.owed_reports, 0);
    EXPECT_EQ(r.reports, r.owed_reports);
}
