// Folders that cannot be listed, and one so large that every step of a show over it is
// stressed, run through the real settings window.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QListWidget>
#include <QString>

#include "guards.h"
#include "jpeg_fixtures.h"
#include "robust_files.h"
#include "temp_folder.h"
#include "windows_driver.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct UnlistableFolder {
    const char* name;
    /// The path the folder dialog answers, given a scratch folder.
    std::function<fs::path(const fs::path& scratch)> folder;
    /// Done after the dialog closed, before the scan.
    std::function<void(const fs::path& folder)> before_scan;
    const char* report;
};

std::ostream& operator<<(std::ostream& out, const UnlistableFolder& c) {
    return out << c.name;
}

constexpr char kNotFound[] = "指定されたパスが見つかりません";
constexpr char kTooLong[] = "指定されたパスが長すぎます";

const std::vector<UnlistableFolder> kUnlistable = {
    {"removed_between_dialog_and_scan",
     [](const fs::path& scratch) {
         fs::create_directory(scratch / "gone");
         return scratch / "gone";
     },
     [](const fs::path& folder) { fs::remove(folder); }, kNotFound},
    {"name_longer_than_the_system_allows",
     [](const fs::path& scratch) { return scratch / std::string(300, 'd'); },
     {},
     kTooLong},
    {"path_longer_than_the_system_allows",
     [](const fs::path& scratch) {
         fs::path p = scratch;
         for (int i = 0; i < 20; ++i) p /= std::string(250, 'd');
         return p;
     },
     {},
     kTooLong},
};

class UnlistableFolderTest : public ::testing::TestWithParam<UnlistableFolder> {};

TEST_P(UnlistableFolderTest, IsReportedAndLeavesListAndModelEmpty) {
    const UnlistableFolder& c = GetParam();
    TempFolder good;
    WriteFile(good.path() / "a.jpg", fixture::MakeJpeg({}));
    TempFolder scratch;
    const fs::path folder = c.folder(scratch.path());

    Watchdog watchdog(5s, c.name);
    WindowsDriver w;
    w.Scan(good.path());
    ASSERT_EQ(w.ListedNames().size(), 1);

    w.Scan(folder, [&] {
        if (c.before_scan) c.before_scan(folder);
    });
    ASSERT_EQ(w.Reports().size(), 1);
    EXPECT_TRUE(w.Reports().front().startsWith(QString::fromUtf8(c.report))) << w.Reports().front().toStdString();
    EXPECT_TRUE(w.ListedNames().isEmpty());
    EXPECT_TRUE(w.Model().FileList.empty());
    EXPECT_TRUE(w.Model().Names.empty());
    EXPECT_EQ(w.Model().SlideCount, 0);

    // With nothing listed, "▼" starts nothing and the settings window stays.
    w.Start();
    EXPECT_FALSE(w.Model().ShowRunning);
    EXPECT_TRUE(w.Form2().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Folders, UnlistableFolderTest, ::testing::ValuesIn(kUnlistable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LargeFolder, HundredThousandEntriesAreListedAndShuffled) {
    constexpr int kEntries = 100'000;
    TempFolder folder;
    // Hard links: a hundred thousand real pictures for the price of a few (a file system
    // allows some tens of thousands of links to one file).
    constexpr int kLinksPerFile = 50'000;
    const fixture::Bytes picture = fixture::MakeJpeg({});
    fs::path source;
    for (int i = 0; i < kEntries; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%06d.jpg", i);
        const fs::path path = folder.path() / name;
        if (i % kLinksPerFile == 0) source = WriteFile(path, picture);
        else ASSERT_EQ(::link(source.c_str(), path.c_str()), 0) << name << ": " << std::strerror(errno);
    }

    // Generous: only a hang should trip it, also in the sanitizer build.
    Watchdog watchdog(120s, "the 100,000-entry folder");
    WindowsDriver w;
    const auto t0 = std::chrono::steady_clock::now();
    w.Scan(folder.path());
    const auto t1 = std::chrono::steady_clock::now();
    w.Start();
    const auto t2 = std::chrono::steady_clock::now();

    EXPECT_EQ(w.ListBox1().count(), kEntries);
    ASSERT_EQ(w.Model().FileList.size(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(w.Model().SlideCount, kEntries);
    std::vector<std::int32_t> order = w.Model().SlideOrder;
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kEntries));
    std::vector<std::int32_t> identity(kEntries);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_NE(order, identity) << "shuffled";
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, identity) << "a permutation of the pictures";

    w.ClickImage1();
    EXPECT_EQ(w.Model().SlidePos, 1);
    EXPECT_TRUE(w.Reports().isEmpty());

    using ms = std::chrono::milliseconds;
    const auto scan_ms = std::chrono::duration_cast<ms>(t1 - t0).count();
    const auto start_ms = std::chrono::duration_cast<ms>(t2 - t1).count();
    // For the record, not a bound: how long the window does not answer.
    std::cout << "100,000 entries: scan and list " << scan_ms << " ms, start " << start_ms << " ms\n";
    ::testing::Test::RecordProperty("scan_and_list_ms", static_cast<int>(scan_ms));
    ::testing::Test::RecordProperty("start_ms", static_cast<int>(start_ms));
}

}  // namespace
