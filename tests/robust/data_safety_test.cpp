// The program only ever reads the folder it shows: after scans, whole shows and reorders
// every entry is as it was, and nothing was created or removed.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "folder_snapshot.h"
#include "guards.h"
#include "jpeg_fixtures.h"
#include "jpeg_surgery.h"
#include "robust_files.h"
#include "temp_folder.h"
#include "windows_driver.h"

namespace fs = std::filesystem;
using fixture::Bytes;
using namespace std::chrono_literals;

namespace {

/// Good pictures in several codings, ones that fail to draw, files and entries that are
/// not pictures, and a subfolder the scan must not enter.
void FillMixedFolder(const fs::path& f) {
    fixture::JpegRecipe r;
    r.textured = true;
    const Bytes baseline = fixture::MakeJpeg(r);
    fixture::JpegRecipe big = r;
    big.width = 160;
    big.height = 120;
    const Bytes body = fixture::MakeJpeg(big);
    WriteFile(f / "01 title.jpg", baseline);
    r.progressive = true;
    WriteFile(f / "02.JPG", fixture::MakeJpeg(r));
    r.space = fixture::ColourSpace::Cmyk;
    WriteFile(f / "03.Jpg", fixture::MakeJpeg(r));
    r.space = fixture::ColourSpace::Gray;
    r.arithmetic = true;
    WriteFile(f / "04.jpg", fixture::MakeJpeg(r));
    WriteFile(f / "05 empty.jpg", {});
    WriteFile(f / "06 cut.jpg", jpeg_kit::Truncated(body, body.size() / 2));
    WriteFile(f / "notes.txt", Bytes{'h', 'i', '\n'});
    WriteFile(f / "other.jpeg", baseline);
    fs::create_symlink("01 title.jpg", f / "07 link.jpg");
    MakeFifo(f / "08 fifo.jpg");
    fs::create_directory(f / "sub.jpg");
    WriteFile(f / "sub.jpg" / "inner.jpg", baseline);
}

/// Clicks until the end card; a bound in case the show never ends.
void ClickToTheEnd(WindowsDriver& w) {
    for (int i = 0; i < 100 && w.Model().ShowRunning; ++i) w.ClickImage1();
    EXPECT_FALSE(w.Model().ShowRunning) << "the show did not end";
}

}  // namespace

TEST(DataSafety, ScansShowsAndReordersLeaveTheFolderAsItWas) {
    TempFolder folder;
    FillMixedFolder(folder.path());
    const FolderSnapshot before = Snapshot(folder.path());

    Watchdog watchdog(30s, "the data-safety run");
    {
        WindowsDriver w;
        w.Scan(folder.path());
        ASSERT_EQ(w.ListedNames().size(), 7);
        w.Move(0, +1);
        w.Move(3, -1);
        w.Start();
        ClickToTheEnd(w);
        w.Start(true, true);
        ClickToTheEnd(w);
        w.Scan(folder.path());
        w.Start(true, false);
        ClickToTheEnd(w);
        w.Move(6, -1);
        w.Start(false, true);
        w.ClickImage1();
        w.Scan(folder.path());
        w.Start();
        ClickToTheEnd(w);
        EXPECT_FALSE(w.Reports().isEmpty()) << "the bad pictures were drawn";
    }

    EXPECT_EQ(Differences(before, Snapshot(folder.path())), "");
}
