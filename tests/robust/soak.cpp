/*
 * Builds two folders of generated JPEGs and drives the real windows through many image clicks,
 * rescanning between the folders. It counts steps, shows, scans and error reports and samples
 * resident memory. One WindowsDriver serves the whole run. Before each click, PictureAt reads the
 * show model to tell picture steps from cards. Reports collected after each click are totalled for
 * comparison with the draw failures stepped over, which are recognised by the kDrawFails prefix
 * that FillSoakFolders gives their names.
 */
#include "soak.h"

#include <string>

#include "guards.h"
#include "jpeg_fixtures.h"
#include "jpeg_surgery.h"
#include "robust_files.h"
#include "windows_driver.h"

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::JpegRecipe;

namespace {

constexpr char kDrawFails[] = "draw_fails";

// Size, colour and coding vary with i. For example, i = 4 gives 240 by 60 pixels, progressive, not
// arithmetic, no restart rows, CMYK.
JpegRecipe Good(int i) {
    JpegRecipe r;
    r.width = 80 + 40 * i;
    r.height = 60 + 25 * (i % 4);
    r.textured = true;
    r.colour = {40 + 15 * i, 200 - 10 * i, 90};
    r.progressive = i % 3 == 1;
    r.arithmetic = i % 5 == 2;
    r.restart_rows = i % 4 == 3 ? 2 : 0;
    r.space = i == 4 ? fixture::ColourSpace::Cmyk : i == 7 ? fixture::ColourSpace::Gray : fixture::ColourSpace::YCbCr;
    return r;
}

/// The picture that step `pos` shows, or nothing for a card (also where an order left over
/// from before a rescan of a smaller folder no longer covers the step).
fs::path PictureAt(const Show& show, std::int32_t pos) {
    // A negative position, as before the first step, also gives an empty path, as does any
    // position at or past SlideCount.
    if (pos < 0 || pos >= show.SlideCount || static_cast<std::size_t>(pos) >= show.SlideOrder.size()) return {};
    const std::int32_t i = show.SlideOrder[static_cast<std::size_t>(pos)];
    if (i < 0 || static_cast<std::size_t>(i) >= show.FileList.size()) return {};
    return show.FileList[static_cast<std::size_t>(i)];
}

bool OwesReport(const fs::path& path) {
    return path.filename().string().starts_with(kDrawFails);
}

}  // namespace

void FillSoakFolders(const fs::path& root) {
    const fs::path good = root / "good";
    fs::create_directory(good);
    // Uses the even recipes 0 to 10, so this folder has no grayscale picture (recipe 7) but does
    // have the CMYK one (recipe 4).
    for (int i = 0; i < 6; ++i)
        WriteFile(good / ("good_" + std::to_string(i) + ".jpg"), fixture::MakeJpeg(Good(2 * i)));

    const fs::path f = root / "mixed";
    fs::create_directory(f);
    for (int i = 0; i < 12; ++i) WriteFile(f / ("good_" + std::to_string(i) + ".jpg"), fixture::MakeJpeg(Good(i)));
    const Bytes big = fixture::MakeJpeg(Good(9));
    WriteFile(f / (std::string(kDrawFails) + "_empty.jpg"), {});
    WriteFile(f / (std::string(kDrawFails) + "_cut.jpg"), jpeg_kit::Truncated(big, big.size() / 2));
    Bytes huge = fixture::MakeJpeg(Good(0));
    // The declared size is made huge so that the draw fails; the kDrawFails name makes the soak
    // expect one report for it.
    jpeg_kit::SetSize(huge, 65500, 65500);
    WriteFile(f / (std::string(kDrawFails) + "_huge.jpg"), huge);
    // Its name lacks the kDrawFails prefix, so stepping past it owes no report.
    WriteFile(f / "load_fails.jpg", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    WriteFile(f / "readme.txt", Bytes{'h', 'i'});
}

SoakResult RunSoak(const fs::path& root, int steps) {
    SoakResult result;
    WindowsDriver w;
    int options = 0;
    // Even-numbered scans take "good" and odd ones "mixed", so the first scan is of "good".
    auto scan = [&] {
        w.Scan(root / (result.scans % 2 == 0 ? "good" : "mixed"));
        ++result.scans;
    };
    auto start = [&] {
        w.Start(options & 1, options & 2);
        // Cycles options through 0 to 3, so every four shows cover each combination of answers
        // (bit 0) and title (bit 1).
        options = (options + 1) % 4;
        ++result.shows;
    };

    scan();
    start();
    while (result.steps < steps) {
        if (!w.Model().ShowRunning) {
            // Rescans before every fifth show, counting from the one just ended.
            if (result.shows % 5 == 0) scan();
            start();
            continue;
        }
        const std::int32_t pos = w.Model().SlidePos;
        const fs::path picture = PictureAt(w.Model(), pos);
        const bool picture_step = !picture.empty();

        w.ClickImage1();
        ++result.steps;
        result.reports += static_cast<int>(w.TakeReports().size());
        // The step advanced exactly one place past a picture step, so that picture was taken on; a
        // draw-failing one owes exactly one report.
        if (picture_step && w.Model().SlidePos == pos + 1 && OwesReport(picture)) ++result.owed_reports;
        if (picture_step && w.Model().SlidePos == pos) start();  // the load failed: begin again
        if (result.steps % 700 == 0) scan();                     // mid-show: back to the start card
        // Samples memory after 100 steps, at the halfway step and at the end, so growth between
        // the samples can be compared.
        if (result.steps == 100) result.resident_after_100_kib = ResidentKiB();
        if (result.steps == steps / 2) result.resident_at_half_kib = ResidentKiB();
    }
    result.resident_at_end_kib = ResidentKiB();
    return result;
}
