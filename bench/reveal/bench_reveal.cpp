// The pictures of a reveal's stages. (a) The zoom's first stage, 8x on the centre of a 24 MP
// photo, read and decoded from the file by DecodeRegion into the fit of two areas, against
// `djpeg -scale n/8 -crop` of the same part of the same file, alternated in one run. (b) A
// corner region against the whole picture decoded at the same scale: what the crop saves.
// (c) Every covered stage of Blocks, Blurred and Tiled on pictures of two area sizes.

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QImage>

#include "bench_support.h"
#include "photo_jpeg.h"
#include "picture/fit.h"
#include "picture/heap_reuse.h"
#include "picture/jpeg_decode.h"
#include "picture/jpeg_region.h"
#include "picture/read_file.h"
#include "picture/reveal_stages.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kZoom = 8;

double Milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Runs djpeg with `arguments` and waits for it; false when it could not run or failed.
bool RunDjpeg(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrintSpread(const char* what, const std::vector<double>& ms) {
    const Spread s = SpreadOf(ms);
    std::printf("  %-44s %8.2f ms (%.2f - %.2f)\n", what, s.median, s.low, s.high);
}

void PrintRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    const Spread s = SpreadOf(ratios);
    std::printf("  %-44s %8.2fx (%.2f - %.2f)\n", what, s.median, s.low, s.high);
}

/// (a): our region, read from the file and decoded into `target`, against djpeg cropping the
/// same part at the same scale and writing it to /dev/null, `rounds` times each, alternated.
void ZoomAgainstDjpeg(const fs::path& file, QSize area, int rounds) {
    const QSize photo(kPhotoWidth, kPhotoHeight);
    const QRect region = ZoomRegion(photo, QPoint(kPhotoWidth / 2, kPhotoHeight / 2), kZoom);
    const FitRect fit = FitPicture(photo.width(), photo.height(), area.width(), area.height());
    const QSize target(fit.width, fit.height);
    // The scale DecodeRegion takes: the smallest n/8 that covers the target, 16/8 at most.
    int n = 1;
    while (n < 16 && (region.width() * n / 8 < target.width() || region.height() * n / 8 < target.height())) ++n;
    const std::string crop = std::to_string(region.width() * n / 8) + "x" + std::to_string(region.height() * n / 8) +
                             "+" + std::to_string(region.x() * n / 8) + "+" + std::to_string(region.y() * n / 8);
    const std::vector<std::string> djpeg = {
        "djpeg", "-scale", std::to_string(n) + "/8", "-crop", crop, "-outfile", "/dev/null", file.string()};
    const QSize decoded = region.size() * n / 8;

    const auto ours = [&] { (void)DecodeRegion(ReadPictureFile(file), region, target); };
    const auto ours_unresampled = [&] { (void)DecodeRegion(ReadPictureFile(file), region, decoded); };
    const auto theirs = [&] {
        if (!RunDjpeg(djpeg)) {
            std::fprintf(stderr, "djpeg failed (is libjpeg-turbo-progs installed?)\n");
            std::exit(1);
        }
    };
    ours();
    theirs();
    std::vector<double> a, b, c;
    for (int round = 0; round < rounds; ++round) {
        // Alternating, and swapping which goes first, spreads any drift in the load over both.
        if (round % 2 == 0) {
            a.push_back(Milliseconds(ours));
            b.push_back(Milliseconds(theirs));
        } else {
            b.push_back(Milliseconds(theirs));
            a.push_back(Milliseconds(ours));
        }
        c.push_back(Milliseconds(ours_unresampled));
    }
    std::printf("8x zoom on the centre, region %dx%d+%d+%d, area %dx%d, fit %dx%d, scale %d/8 (%dx%d), %d rounds\n",
                region.width(), region.height(), region.x(), region.y(), area.width(), area.height(), target.width(),
                target.height(), n, decoded.width(), decoded.height(), rounds);
    PrintSpread("DecodeRegion into the fit (file read included)", a);
    PrintSpread(("djpeg -scale " + std::to_string(n) + "/8 -crop " + crop).c_str(), b);
    PrintRatio("DecodeRegion / djpeg", a, b);
    PrintSpread("DecodeRegion at the decoded size (no resample)", c);
    PrintRatio("the same / djpeg", c, b);
}

/// (b): the top-left eighth of the photo against the whole photo, both at full scale.
void CropSaving(const fs::path& file, int rounds) {
    const std::vector<unsigned char> bytes = ReadPictureFile(file);
    const QRect corner(0, 0, kPhotoWidth / kZoom, kPhotoHeight / kZoom);
    std::vector<double> region_ms, full_ms;
    for (int round = 0; round < rounds; ++round) {
        region_ms.push_back(Milliseconds([&] { (void)DecodeRegion(bytes, corner, corner.size()); }));
        full_ms.push_back(Milliseconds([&] { (void)DecodeJpeg(bytes, QSize(kPhotoWidth, kPhotoHeight)); }));
    }
    std::printf("Top-left 750x500 at 8/8 against the whole picture at 8/8, from memory, %d rounds\n", rounds);
    PrintSpread("DecodeRegion, top-left corner", region_ms);
    PrintSpread("DecodeJpeg, whole picture", full_ms);
    PrintRatio("corner / whole", region_ms, full_ms);
}

/// (c): every covered stage of the three kinds, at `size`.
void Stages(const std::vector<unsigned char>& photo, QSize size, int rounds) {
    const QImage shown = DecodeJpeg(photo, size).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::printf("Stages at %dx%d, %d rounds each\n", size.width(), size.height(), rounds);
    const auto time = [&](const std::string& what, const std::function<QImage()>& make) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            ms.push_back(Milliseconds([&] { (void)make(); }));
        }
        PrintSpread(what.c_str(), ms);
    };
    for (const int block : {64, 32, 16, 8, 4}) {
        time("Blocks " + std::to_string(block), [&] { return Blocks(shown, block); });
    }
    for (int stage = 0; stage < kBlurStages; ++stage) {
        const int radius = BlurRadius(size, stage);
        time("Blurred " + std::to_string(radius), [&] { return Blurred(shown, radius); });
    }
    std::vector<int> order(24);
    for (int i = 0; i < 24; ++i) order[std::size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(26));
    for (const int covered : {20, 16, 12, 8, 4}) {
        std::vector<bool> tiles(24, false);
        for (int i = 0; i < covered; ++i) tiles[std::size_t(order[std::size_t(i)])] = true;
        time("Tiled " + std::to_string(covered) + " covered", [&] { return Tiled(shown, 6, 4, tiles); });
    }
}

}  // namespace

int main() {
    ReuseFreedPictureMemory();
    const fs::path dir = FreshTempFolder("reveal");
    const fs::path file = dir / "photo.jpg";
    const std::vector<unsigned char> photo = MakePhotoJpeg(kPhotoWidth, kPhotoHeight, false);
    WriteFile(file, photo);

    ZoomAgainstDjpeg(file, QSize(1700, 1133), 31);
    ZoomAgainstDjpeg(file, QSize(3840, 2160), 31);
    std::printf("\n");
    CropSaving(file, 9);
    std::printf("\n");
    Stages(photo, QSize(1700, 1133), 21);
    Stages(photo, QSize(3840, 2160), 21);

    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
