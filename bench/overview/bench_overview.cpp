// The overview's thumbnails of a 60-picture show of 24 MP photos, made by the picture worker
// as the program makes them: how soon the first screen of them and all of them are in, for
// baseline files, the same with an EXIF thumbnail as a camera writes it, and progressive
// files, each against libjpeg alone decoding the same files at 1/8, alternated in one run;
// then what a step decoded ahead costs while they are being made, against the same step with
// the worker otherwise idle. Run it on two cores (taskset -c 0,1) to read it against the
// overview's goal.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench_support.h"
#include "jpeg_surgery.h"
#include "photo_jpeg.h"
#include "picture/heap_reuse.h"
#include "picture/jpeg_decode.h"
#include "picture/picture_worker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 60;
// The distinct photos written; the rest of the show are copies, each a file of its own.
constexpr int kDistinct = 6;
// The overview's first screen at the view's designed size: five tiles by three rows.
constexpr int kFirstScreen = 15;
// A tile's thumbnail at the designed size, device pixels.
const QSize kBox(132, 80);
// The room's area.
const QSize kArea(831, 612);
constexpr int kRounds = 5;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// Counts the worker's news and lets the bench wait for it.
class News {
public:
    void Tell() {
        const std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    template <class Done>
    void WaitUntil(Done done) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done(); });
    }
    std::mutex& mutex() { return mutex_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

/// One round of thumbnails: milliseconds to the first screen and to the last.
std::pair<double, double> ThumbnailRound(const std::vector<fs::path>& paths) {
    News news;
    std::vector<PictureWorker::Thumbnail> made;
    PictureWorker* self = nullptr;
    PictureWorker worker([&] { news.Tell(); });
    self = &worker;
    const Clock::time_point start = Clock::now();
    Clock::time_point first_screen{};
    worker.Thumbnails(paths, kBox);
    news.WaitUntil([&] {
        for (PictureWorker::Thumbnail& t : self->TakeThumbnails()) made.push_back(std::move(t));
        if (made.size() >= kFirstScreen && first_screen == Clock::time_point{}) first_screen = Clock::now();
        return made.size() == paths.size();
    });
    const Clock::time_point end = Clock::now();
    for (const PictureWorker::Thumbnail& t : made) {
        if (t.image.isNull()) std::fprintf(stderr, "no thumbnail of %s\n", t.path.c_str());
    }
    return {MsBetween(start, first_screen), MsBetween(start, end)};
}

/// A step whose picture was decoded ahead, from LoadForStep to its load in hand, with the
/// overview's thumbnails being made meanwhile or not.
double WarmStep(const std::vector<fs::path>& paths, const fs::path& next, bool thumbnails) {
    News news;
    PictureWorker* self = nullptr;
    PictureWorker worker([&] { news.Tell(); });
    self = &worker;
    if (thumbnails) worker.Thumbnails(paths, kBox);
    worker.DecodeAhead(next, kArea);
    news.WaitUntil([&] { return self->HasAheadFor(next); });
    if (thumbnails && !worker.ThumbnailsToCome()) std::fprintf(stderr, "the thumbnails were done before the step\n");
    const Clock::time_point start = Clock::now();
    worker.LoadForStep(next, kArea);
    std::optional<PictureWorker::StepLoad> load;
    news.WaitUntil([&] { return (load = self->TakeStep()).has_value(); });
    const double ms = MsBetween(start, Clock::now());
    if (!load->picture || !load->picture->TookDecode()) std::fprintf(stderr, "the step missed its decode ahead\n");
    return ms;
}

/// The same 60 pictures decoded at 1/8 by libjpeg alone, from bytes in memory, on two
/// threads: what the thumbnails cannot beat.
double DecodesAlone(const std::vector<std::vector<unsigned char>>& photos) {
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int half = 0; half < 2; ++half) {
        threads.emplace_back([&, half] {
            for (int i = half; i < kPictures; i += 2) {
                // The smallest target asks for the smallest scale.
                volatile int width = DecodeJpeg(photos[static_cast<std::size_t>(i % kDistinct)], QSize(1, 1)).width();
                (void)width;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    return MsBetween(start, Clock::now());
}

/// The show's 60 files in `folder`, the distinct photos over and over, each a file of its own.
std::vector<fs::path> WriteShow(const fs::path& folder, const std::vector<std::vector<unsigned char>>& photos) {
    fs::create_directory(folder);
    std::vector<fs::path> paths;
    for (int i = 0; i < kPictures; ++i) {
        paths.push_back(folder / NumberedJpeg(i));
        WriteFile(paths.back(), photos[static_cast<std::size_t>(i % kDistinct)]);
    }
    return paths;
}

/// One kind of file: the thumbnails of 60 of them against libjpeg alone, round for round.
void Variant(const char* name, const std::vector<fs::path>& paths,
             const std::vector<std::vector<unsigned char>>& photos) {
    std::vector<double> first;
    std::vector<double> all;
    std::vector<double> alone;
    for (int round = 0; round < kRounds; ++round) {
        const auto [f, a] = ThumbnailRound(paths);
        first.push_back(f);
        all.push_back(a);
        alone.push_back(DecodesAlone(photos));
    }
    const Spread d = SpreadOf(alone);
    const Spread f = SpreadOf(first);
    const Spread a = SpreadOf(all);
    std::printf("%s (%zu KB each):\n", name, photos[0].size() / 1024);
    std::printf("  first screen (%d thumbnails): %.0f ms (%.0f-%.0f)\n", kFirstScreen, f.median, f.low, f.high);
    std::printf("  all %d thumbnails: %.0f ms (%.0f-%.0f)\n", kPictures, a.median, a.low, a.high);
    std::printf(
        "  libjpeg alone, %d decodes at 1/8 from memory on two threads: %.0f ms (%.0f-%.0f); thumbnails %.2fx\n",
        kPictures, d.median, d.low, d.high, a.median / d.median);
}

/// A step decoded ahead with the worker idle, then while the thumbnails of `paths` are made,
/// pair after pair.
void StepRows(const std::vector<fs::path>& paths, const fs::path& next) {
    std::vector<double> alone;
    std::vector<double> busy;
    std::vector<double> ratios;
    for (int round = 0; round < 15; ++round) {
        const double quiet = WarmStep(paths, next, false);
        const double during = WarmStep(paths, next, true);
        alone.push_back(quiet);
        busy.push_back(during);
        ratios.push_back(during / quiet);
    }
    const Spread q = SpreadOf(alone);
    const Spread b = SpreadOf(busy);
    const Spread r = SpreadOf(ratios);
    std::printf("step decoded ahead, worker idle: %.2f ms (%.2f-%.2f)\n", q.median, q.low, q.high);
    std::printf("the same while thumbnails are made: %.2f ms (%.2f-%.2f), %.2fx (%.2f-%.2f)\n", b.median, b.low,
                b.high, r.median, r.low, r.high);
}

}  // namespace

int main() {
    ReuseFreedPictureMemory();
    const fs::path folder = FreshTempFolder("overview");
    std::vector<std::vector<unsigned char>> baseline;
    std::vector<std::vector<unsigned char>> with_exif;
    std::vector<std::vector<unsigned char>> progressive;
    for (int i = 0; i < kDistinct; ++i) {
        const long patch = 0x102030L * (i + 1);
        baseline.push_back(MakePhotoJpeg(6000, 4000, false, patch));
        // 160 wide at the picture's shape, as IFD1 holds it.
        jpeg_kit::ExifThumbnail exif;
        exif.jpeg = MakePhotoJpeg(160, 107, false, patch);
        with_exif.push_back(jpeg_kit::WithExifThumbnail(baseline.back(), exif));
        progressive.push_back(MakePhotoJpeg(6000, 4000, true, patch));
    }
    const std::vector<fs::path> baseline_show = WriteShow(folder / "baseline", baseline);
    const std::vector<fs::path> exif_show = WriteShow(folder / "exif", with_exif);
    const std::vector<fs::path> progressive_show = WriteShow(folder / "progressive", progressive);
    const fs::path next = folder / "next.jpg";
    WriteFile(next, baseline[0]);
    // Written back before anything is timed, so that the writeback competes with nothing.
    sync();
    std::printf("%d pictures of 6000x4000, thumbnails into %dx%d\n", kPictures, kBox.width(), kBox.height());
    Variant("baseline, no EXIF thumbnail", baseline_show, baseline);
    // The step rows right after, over the same files, as before the other kinds were added.
    StepRows(baseline_show, next);
    Variant("baseline with a 160x107 EXIF thumbnail", exif_show, with_exif);
    Variant("progressive, no EXIF thumbnail", progressive_show, progressive);

    fs::remove_all(folder);
    return 0;
}
