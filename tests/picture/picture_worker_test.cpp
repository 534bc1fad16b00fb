/*
 * Tests PictureWorker, which loads and decodes pictures on its own thread and calls the callback
 * given to its constructor after each finished job. A decode ahead, a step load, a refit,
 * thumbnails and stages each keep their own results, which are taken by path and given once;
 * TakeAhead and TakeRefit refuse a decode of a file that was changed, even at the same size and
 * time. The tests hold the only worker in its first callback while jobs are queued, then record
 * the order it serves them: a step first, stages before a refit, a refit before a decode ahead,
 * and thumbnails after the step and the decode ahead. Failures come back as a stored exception or
 * an empty image.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/fit.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "picture/picture_worker.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using jpeg_maker::Bytes;

// A 640 x 480 test picture fits this area at 320 x 240.
const QSize kArea(320, 240);

// Truncates first, so a rewrite of the same file leaves no bytes of the old one. ASSERT_TRUE in
// this void helper ends only the helper, not the calling test.
void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

/// Counts the decodes the worker finished, and lets a test wait for the next one.
class Finished {
public:
    // The lambda keeps `this`, so a Finished must outlive every worker given its callback; each
    // test declares it before the worker.
    std::function<void()> Callback() {
        return [this] {
            const std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // Waits for the count rather than for one notification, so callbacks that ran before the wait
    // began still count; gives up after 20 seconds.
    void WaitFor(int count) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; })) {
            FAIL() << "only " << count_ << " of " << count << " jobs told of their end";
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// The size the area shows the picture at, as FitPicture places it in kArea.
[[nodiscard]] QSize FittedSize(const JpegPicture& picture) {
    const FitRect fit = FitPicture(picture.size().width(), picture.size().height(), kArea.width(), kArea.height());
    return {fit.width, fit.height};
}

/// What drawing `path` shows when nothing was prefetched.
[[nodiscard]] QImage DrawnWithoutPrefetch(const fs::path& path) {
    const auto picture = JpegPicture::Load(path);
    return picture->Scaled(FittedSize(*picture));
}

/// Waits (at most ten seconds) until a decode of `path` is ready to be taken.
void WaitForResult(const PictureWorker& worker, const fs::path& path) {
    for (int i = 0; i < 10'000 && !worker.HasAheadFor(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(worker.HasAheadFor(path));
}

class PictureWorkerTest : public testing::Test {
protected:
    // The second picture is the first inverted, so any mix-up of the two shows in every pixel.
    void SetUp() override {
        first_ = jpeg_maker::Encode(jpeg_maker::TestImage(640, 480));
        QImage other = jpeg_maker::TestImage(640, 480);
        other.invertPixels();
        second_ = jpeg_maker::Encode(other);
        // Trailing bytes after the end marker are never read, so the two can be made the
        // same length without changing what they show.
        Bytes& shorter = first_.size() < second_.size() ? first_ : second_;
        // Equal lengths let the change tests rewrite a file in place at the same size.
        shorter.resize(std::max(first_.size(), second_.size()), 0);
    }

    TempDir dir_;
    Bytes first_;
    Bytes second_;
    Finished finished_;
};

TEST_F(PictureWorkerTest, TheStepTakesTheDecodeOfTheFileItLoads) {
    const fs::path path = dir_.path() / "a.jpg";
    Write(path, first_);
    const QImage expected = DrawnWithoutPrefetch(path);

    PictureWorker worker(finished_.Callback());
    worker.SetWhenBusy(PictureWorker::WhenBusy::DecodeHere);
    worker.DecodeAhead(path, kArea);
    finished_.WaitFor(1);
    EXPECT_TRUE(worker.HasAheadFor(path));
    EXPECT_FALSE(worker.HasAheadFor(dir_.path() / "b.jpg"));

    const auto picture = JpegPicture::Load(path);
    // TakeAhead hands the finished decode to `picture`; afterwards the worker holds nothing for
    // the path and has counted one take.
    ASSERT_TRUE(worker.TakeAhead(path, *picture));
    EXPECT_EQ(worker.TakenCount(), 1u);
    EXPECT_FALSE(worker.HasAheadFor(path));
    EXPECT_EQ(picture->Scaled(FittedSize(*picture)), expected);
    // A larger area still decodes anew from the picture's own bytes.
    const QSize larger(600, 450);
    // A size above the fitted one is not what the decode ahead made, yet it must match a fresh
    // load exactly.
    EXPECT_EQ(picture->Scaled(larger), JpegPicture::Load(path)->Scaled(larger));
}

TEST_F(PictureWorkerTest, AFileChangedAfterItsPrefetchShowsItsNewContent) {
    // The last two changes keep the size and put back the modification time, so noticing them
    // takes more than those two values.
    struct Change {
        const char* what;
        void (*apply)(const fs::path& path, const Bytes& same_size);
    };
    const Change changes[] = {
        {"rewritten with other content and size",
         [](const fs::path& path, const Bytes&) {
             Write(path, jpeg_maker::Encode(jpeg_maker::TestImage(500, 400)));
         }},
        {"rewritten in place, same size, time put back",
         [](const fs::path& path, const Bytes& same_size) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             Write(path, same_size);
             // Restores the access and modification times read before the write.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
        {"replaced by a rename, same size and time",
         [](const fs::path& path, const Bytes& same_size) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             // A new file renamed over the old one, with the old size and times.
             const fs::path fresh = path.string() + ".new";
             Write(fresh, same_size);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
             fs::rename(fresh, path);
         }},
    };
    for (const Change& change : changes) {
        // Each change is tried both ways: through a step load, and by loading here and calling
        // TakeAhead.
        for (const bool by_step : {false, true}) {
            SCOPED_TRACE(std::string(change.what) + (by_step ? ", loaded for a step" : ", taken"));
            const fs::path path = dir_.path() / "a.jpg";
            Write(path, first_);
            const QImage old = DrawnWithoutPrefetch(path);

            Finished finished;
            PictureWorker worker(finished.Callback());
            worker.DecodeAhead(path, kArea);
            finished.WaitFor(1);
            change.apply(path, second_);

            const QImage expected = DrawnWithoutPrefetch(path);
            // Guards the test itself: the new content must draw differently from the old.
            ASSERT_NE(expected, old);
            std::unique_ptr<JpegPicture> picture;
            if (by_step) {
                worker.LoadForStep(path, kArea);
                finished.WaitFor(2);
                std::optional<PictureWorker::StepLoad> load = worker.TakeStep();
                ASSERT_TRUE(load && load->picture);
                picture = std::move(load->picture);
                // The step read the changed file, so it must not have used the decode made from
                // the old bytes.
                EXPECT_FALSE(picture->TookDecode());
            } else {
                picture = JpegPicture::Load(path);
                EXPECT_FALSE(worker.TakeAhead(path, *picture));
            }
            EXPECT_EQ(picture->Scaled(FittedSize(*picture)), expected);
            // Neither way may count a take of the stale decode.
            EXPECT_EQ(worker.TakenCount(), 0u);
        }
    }
}

TEST_F(PictureWorkerTest, AStepTakesTheDecodeMadeAheadOrSaysWhyItCouldNotLoad) {
    const fs::path path = dir_.path() / "a.jpg";
    Write(path, first_);
    const QImage expected = DrawnWithoutPrefetch(path);
    PictureWorker worker(finished_.Callback());
    worker.DecodeAhead(path, kArea);
    finished_.WaitFor(1);
    worker.LoadForStep(path, kArea);
    finished_.WaitFor(2);
    std::optional<PictureWorker::StepLoad> load = worker.TakeStep();
    // A successful load carries a picture and no failure.
    ASSERT_TRUE(load && load->picture && !load->failure);
    EXPECT_TRUE(load->picture->TookDecode());
    EXPECT_EQ(worker.TakenCount(), 1u);
    EXPECT_FALSE(load->picture->NeedsDecode(FittedSize(*load->picture)));
    EXPECT_EQ(load->picture->Scaled(FittedSize(*load->picture)), expected);
    // The first TakeStep emptied the slot, so a second gives nothing.
    EXPECT_FALSE(worker.TakeStep()) << "a step's load is given once";

    // A missing file comes back as a load with its failure stored as an exception, and no picture.
    worker.LoadForStep(dir_.path() / "missing.jpg", kArea);
    finished_.WaitFor(3);
    load = worker.TakeStep();
    ASSERT_TRUE(load && load->failure && !load->picture);
    EXPECT_THROW(std::rethrow_exception(load->failure), PictureError);
    // All these jobs, failed ones included, were served by one worker.
    EXPECT_EQ(worker.WorkerCount(), 1);
}

TEST_F(PictureWorkerTest, TheDecodeAheadAndTheStepBringThePicturesNote) {
    const fs::path noted = dir_.path() / "a.jpg";
    const fs::path plain = dir_.path() / "b.jpg";
    Write(noted, first_);
    Write(plain, second_);
    // A note of any letter case beside a.jpg, rewritten each time.
    const auto writeNote = [&](const char* text) {
        std::ofstream(dir_.path() / "a.TXT", std::ios::binary | std::ios::trunc) << text;
    };
    writeNote("first\r\n");
    // A note that belongs to no existing picture, there to show it is never handed out.
    std::ofstream(dir_.path() / "missing.txt") << "of no picture";
    PictureWorker worker(finished_.Callback());

    worker.DecodeAhead(noted, kArea);
    finished_.WaitFor(1);
    // The trailing CRLF is tidied away, as DecodeNote does.
    EXPECT_EQ(worker.ReadyNoteFor(noted), QStringLiteral("first"));
    EXPECT_EQ(worker.ReadyNoteFor(plain), QString());
    // The step reads it again: a note edited since the decode ahead shows as it is now.
    writeNote("second");
    worker.LoadForStep(noted, kArea);
    finished_.WaitFor(2);
    std::optional<PictureWorker::StepLoad> load = worker.TakeStep();
    ASSERT_TRUE(load && load->picture);
    EXPECT_TRUE(load->picture->TookDecode());
    // The step reads the note afresh, so the edit made after the decode ahead shows.
    EXPECT_EQ(load->note, QStringLiteral("second"));

    worker.DecodeAhead(plain, kArea);
    finished_.WaitFor(3);
    EXPECT_TRUE(worker.HasAheadFor(plain));
    EXPECT_EQ(worker.ReadyNoteFor(plain), QString());
    worker.LoadForStep(plain, kArea);
    finished_.WaitFor(4);
    load = worker.TakeStep();
    ASSERT_TRUE(load && load->picture);
    EXPECT_EQ(load->note, QString());
    // A picture that fails to load has no note, whatever lies beside it.
    worker.LoadForStep(dir_.path() / "missing.jpg", kArea);
    finished_.WaitFor(5);
    load = worker.TakeStep();
    ASSERT_TRUE(load && load->failure);
    // The failed load's note is empty even though missing.txt lies beside the path.
    EXPECT_EQ(load->note, QString());
}

TEST_F(PictureWorkerTest, ADamagedBodyFailsAtTheDrawWithTheSameMessage) {
    const fs::path path = dir_.path() / "damaged.jpg";
    Bytes damaged = first_;
    // Keeps the headers and 200 bytes of scan data, so the picture loads but fails when drawn.
    damaged.resize(jpeg_kit::BodyStart(first_) + 200);
    Write(path, damaged);
    std::string expected;
    try {
        (void)DrawnWithoutPrefetch(path);
    } catch (const PictureError& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());

    PictureWorker worker(finished_.Callback());
    worker.DecodeAhead(path, kArea);
    finished_.WaitFor(1);
    const auto picture = JpegPicture::Load(path);
    ASSERT_TRUE(worker.TakeAhead(path, *picture));
    // Drawn twice: the taken failure must give the first message again, not a new one or a
    // picture.
    for (int draw = 0; draw < 2; ++draw) {
        try {
            (void)picture->Scaled(FittedSize(*picture));
            ADD_FAILURE() << "the damaged picture was drawn";
        } catch (const PictureError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST_F(PictureWorkerTest, OnlyTheLatestRequestGivesAResult) {
    const fs::path a = dir_.path() / "a.jpg";
    const fs::path b = dir_.path() / "b.jpg";
    Write(a, first_);
    Write(b, second_);

    PictureWorker worker(finished_.Callback());
    worker.DecodeAhead(a, kArea);
    // The request for b replaces the one for a.
    worker.DecodeAhead(b, kArea);
    WaitForResult(worker, b);
    const auto for_b = JpegPicture::Load(b);
    ASSERT_TRUE(worker.TakeAhead(b, *for_b));
    EXPECT_EQ(for_b->Scaled(FittedSize(*for_b)), DrawnWithoutPrefetch(b));

    worker.DecodeAhead(a, kArea);
    worker.DecodeAhead(b, kArea);
    const auto for_a = JpegPicture::Load(a);
    // a is asked first and b right after, so only b's decode may be given, and the count stays at
    // one.
    EXPECT_FALSE(worker.TakeAhead(a, *for_a));
    EXPECT_EQ(worker.TakenCount(), 1u);
}

TEST_F(PictureWorkerTest, NothingIsGivenAfterACancelOrForAMissingFile) {
    const fs::path path = dir_.path() / "a.jpg";
    Write(path, first_);
    // A worker with no callback: nothing here waits for a job's end.
    PictureWorker worker;
    worker.DecodeAhead(path, kArea);
    worker.CancelAhead();
    const auto picture = JpegPicture::Load(path);
    EXPECT_FALSE(worker.TakeAhead(path, *picture));

    const fs::path missing = dir_.path() / "missing.jpg";
    worker.DecodeAhead(missing, kArea);
    // TakeAhead does not wait for the decode; a missing file never gives one, and the count stays
    // zero.
    EXPECT_FALSE(worker.TakeAhead(missing, *picture));
    EXPECT_EQ(worker.TakenCount(), 0u);
}

TEST_F(PictureWorkerTest, ARefitHasASlotOfItsOwn) {
    struct Case {
        const char* what;
        // `ahead_done_first` waits for the decode ahead before the refit is asked; `shown_changed`
        // rewrites the file on screen at the same size and time before its refit.
        bool ahead_done_first;
        bool shown_changed;
    };
    const Case cases[] = {
        {"refit asked once the decode ahead is in", true, false},
        {"refit asked right behind the decode ahead", false, false},
        {"file on screen rewritten after its refit, same size, time put back", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path shown = dir_.path() / "shown.jpg";
        const fs::path next = dir_.path() / "next.jpg";
        Write(shown, first_);
        Write(next, second_);
        const QImage shown_drawn = DrawnWithoutPrefetch(shown);
        // Loaded before any change, as the picture on screen would be.
        const auto on_screen = JpegPicture::Load(shown);

        Finished finished;
        PictureWorker worker(finished.Callback());
        worker.DecodeAhead(next, kArea);
        if (c.ahead_done_first) {
            finished.WaitFor(1);
        }
        // Same bytes length, times put back: only the content differs from what on_screen read.
        if (c.shown_changed) {
            struct stat before {};
            ASSERT_EQ(::stat(shown.c_str(), &before), 0);
            Write(shown, second_);
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, shown.c_str(), times, 0), 0);
        }
        worker.Refit(shown, kArea);
        finished.WaitFor(2);
        EXPECT_FALSE(worker.RefitToCome());
        EXPECT_FALSE(worker.AheadToCome());

        // The refit is no decode ahead: a step or TakeAhead never sees it.
        EXPECT_FALSE(worker.HasAheadFor(shown));
        const auto next_picture = JpegPicture::Load(next);
        ASSERT_TRUE(worker.TakeAhead(next, *next_picture));
        EXPECT_EQ(next_picture->Scaled(FittedSize(*next_picture)), DrawnWithoutPrefetch(next));
        // TakeRefit then refuses the decode, and on_screen draws what it loaded.
        if (c.shown_changed) {
            // The picture on screen was loaded before the change, the refit after it.
            EXPECT_FALSE(worker.TakeRefit(shown, *on_screen));
            EXPECT_EQ(worker.TakenCount(), 1u);
        } else {
            ASSERT_TRUE(worker.TakeRefit(shown, *on_screen));
            EXPECT_FALSE(on_screen->NeedsDecode(FittedSize(*on_screen)));
            EXPECT_EQ(worker.TakenCount(), 2u);
        }
        // Whether or not it took the refit, the picture on screen keeps showing its own bytes.
        EXPECT_EQ(on_screen->Scaled(FittedSize(*on_screen)), shown_drawn);
        // Taken or refused, the refit slot is empty after the first call.
        EXPECT_FALSE(worker.TakeRefit(shown, *on_screen)) << "a refit is given once";
    }
}

TEST_F(PictureWorkerTest, AFreeWorkerServesTheStepThenTheRefitThenTheDecodeAhead) {
    const fs::path held = dir_.path() / "held.jpg";
    const fs::path step = dir_.path() / "step.jpg";
    const fs::path shown = dir_.path() / "shown.jpg";
    const fs::path next = dir_.path() / "next.jpg";
    for (const fs::path& path : {held, step, shown, next}) {
        Write(path, first_);
    }
    // The only worker is held in its first `finished` until the three jobs are queued; each
    // later `finished` notes which of them are still to come.
    struct Seen {
        // Whether a refit or a decode ahead was still to come when a job ended.
        bool refit_to_come;
        bool ahead_to_come;
        bool operator==(const Seen&) const = default;
    };
    std::mutex mutex;
    std::condition_variable changed;
    bool let_go = false;
    std::vector<Seen> seen;
    // The callback is built before the worker, so it reaches it through this pointer, set before
    // any job is queued.
    PictureWorker* self = nullptr;
    // Runs on the worker's thread; the first call blocks it until let_go, so the later jobs queue
    // up behind it.
    PictureWorker worker([&] {
        std::unique_lock lock(mutex);
        if (seen.empty() && !let_go) {
            seen.push_back({});
            changed.notify_all();
            changed.wait(lock, [&] { return let_go; });
            return;
        }
        // After the step ends both a refit and a decode ahead wait; after the refit only the
        // decode ahead does; after that none.
        seen.push_back({self->RefitToCome(), self->AheadToCome()});
        changed.notify_all();
    });
    self = &worker;
    // True once `count` callbacks have been recorded, false after 20 seconds.
    const auto wait_for = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() >= count; });
    };
    worker.DecodeAhead(held, kArea);
    ASSERT_TRUE(wait_for(1)) << "the first job never ended";
    // Queued in the reverse of the order they are served in, so the order cannot come from the
    // queue alone.
    worker.DecodeAhead(next, kArea);
    worker.Refit(shown, kArea);
    worker.LoadForStep(step, kArea);
    EXPECT_EQ(worker.WorkerCount(), 1);
    {
        const std::lock_guard lock(mutex);
        let_go = true;
    }
    changed.notify_all();
    ASSERT_TRUE(wait_for(4)) << "the queued jobs did not all end";
    // The held job's entry, then the step, the refit and the decode ahead.
    const std::vector<Seen> expected = {{}, {true, true}, {false, true}, {false, false}};
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(seen, expected) << "served out of order";
    }
    const std::optional<PictureWorker::StepLoad> load = worker.TakeStep();
    ASSERT_TRUE(load && load->picture);
    // No decode was made ahead for step.jpg, so the step loaded it itself.
    EXPECT_FALSE(load->picture->TookDecode());
    const auto on_screen = JpegPicture::Load(shown);
    EXPECT_TRUE(worker.TakeRefit(shown, *on_screen));
    EXPECT_TRUE(worker.HasAheadFor(next));
}

TEST_F(PictureWorkerTest, ThumbnailsComeAfterTheStepAndTheDecodeAhead) {
    const fs::path held = dir_.path() / "held.jpg";
    const fs::path step = dir_.path() / "step.jpg";
    const fs::path next = dir_.path() / "next.jpg";
    std::vector<fs::path> small;
    for (int i = 0; i < 4; ++i) small.push_back(dir_.path() / ("t" + std::to_string(i) + ".jpg"));
    for (const fs::path& path : {held, step, next}) Write(path, first_);
    for (const fs::path& path : small) Write(path, second_);
    // The only worker is held in its first `finished` until everything is queued; each later
    // `finished` names what it finished.
    std::mutex mutex;
    std::condition_variable changed;
    bool let_go = false;
    bool held_seen = false;
    bool ahead_seen = false;
    std::vector<std::string> seen;
    std::vector<PictureWorker::Thumbnail> thumbnails;
    std::optional<PictureWorker::StepLoad> load;
    PictureWorker* self = nullptr;
    // Records what each ended job left: a step to take, then the decode ahead of next.jpg, then
    // thumbnails.
    PictureWorker worker([&] {
        std::unique_lock lock(mutex);
        if (!held_seen) {
            held_seen = true;
            changed.notify_all();
            changed.wait(lock, [&] { return let_go; });
            return;
        }
        // Taking the step here empties its slot, so later callbacks do not record it again.
        if (std::optional<PictureWorker::StepLoad> taken = self->TakeStep()) {
            load = std::move(taken);
            seen.push_back("step");
        } else if (!ahead_seen && self->HasAheadFor(next)) {
            ahead_seen = true;
            seen.push_back("ahead");
        } else {
            // One callback may take several thumbnails, so the wait below counts thumbnails, not
            // callbacks.
            for (PictureWorker::Thumbnail& t : self->TakeThumbnails()) {
                thumbnails.push_back(std::move(t));
                seen.push_back("thumbnail");
            }
        }
        changed.notify_all();
    });
    self = &worker;
    worker.DecodeAhead(held, kArea);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return held_seen; }));
    }
    // Thumbnails are queued first, before the decode ahead and the step, yet must be served after
    // them.
    worker.Thumbnails(small, QSize(100, 100));
    worker.DecodeAhead(next, kArea);
    worker.LoadForStep(step, kArea);
    {
        std::unique_lock lock(mutex);
        let_go = true;
        changed.notify_all();
        ASSERT_TRUE(
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return thumbnails.size() == small.size(); }))
            << "only " << thumbnails.size() << " thumbnails came";
        ASSERT_GE(seen.size(), 3U);
        EXPECT_EQ(seen[0], "step");
        EXPECT_EQ(seen[1], "ahead");
        ASSERT_TRUE(load && load->picture);
    }
    EXPECT_FALSE(worker.ThumbnailsToCome());
    for (const PictureWorker::Thumbnail& t : thumbnails) {
        EXPECT_NE(std::find(small.begin(), small.end(), t.path), small.end());
        // 640 x 480 fitted into 100 x 100.
        EXPECT_EQ(t.image.size(), QSize(100, 75));
    }
}

TEST_F(PictureWorkerTest, AThumbnailOfAnUnreadableFileIsEmptyAndACancelDropsThemAll) {
    const fs::path good = dir_.path() / "good.jpg";
    const fs::path bad = dir_.path() / "bad.jpg";
    const fs::path missing = dir_.path() / "missing.jpg";
    Write(good, first_);
    // Bytes that are no JPEG at all.
    Write(bad, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    PictureWorker worker(finished_.Callback());
    worker.Thumbnails({good, bad, missing}, QSize(64, 64));
    finished_.WaitFor(3);
    std::vector<PictureWorker::Thumbnail> made = worker.TakeThumbnails();
    ASSERT_EQ(made.size(), 3U);
    // The order of results is not fixed; sorted by path they are bad, good, missing.
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    EXPECT_TRUE(made[0].image.isNull()) << made[0].path;
    // 640 x 480 fitted into 64 x 64 is 64 x 48.
    EXPECT_EQ(made[1].image.size(), QSize(64, 48)) << made[1].path;
    EXPECT_TRUE(made[2].image.isNull()) << made[2].path;
    EXPECT_TRUE(worker.TakeThumbnails().empty());

    worker.Thumbnails({good, good, good}, QSize(64, 64));
    // Cancelled right after queueing; the same path three times also shows duplicates are
    // accepted.
    worker.CancelThumbnails();
    EXPECT_TRUE(worker.TakeThumbnails().empty());
    // Waits up to two seconds for a thumbnail already in progress to end.
    for (int i = 0; i < 2000 && worker.ThumbnailsToCome(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(worker.ThumbnailsToCome());
    EXPECT_TRUE(worker.TakeThumbnails().empty());
}

TEST_F(PictureWorkerTest, DestroyedWhileDecodingEndsCleanly) {
    const fs::path path = dir_.path() / "big.jpg";
    jpeg_maker::Recipe progressive;
    progressive.progressive = true;
    // A large progressive picture, so the worker is likely still decoding when the worker is
    // destroyed.
    Write(path, jpeg_maker::Encode(jpeg_maker::TestImage(2000, 1500), progressive));
    for (int round = 0; round < 3; ++round) {
        PictureWorker worker;
        worker.DecodeAhead(path, QSize(1000, 750));
        if (round > 0) {
            // From the second round a second request replaces the first in flight; passing means
            // the destructor returned without a crash or a hang.
            worker.DecodeAhead(path, QSize(2000, 1500));
        }
    }
}

TEST_F(PictureWorkerTest, AFreeWorkerServesTheStagesRightAfterTheStep) {
    const fs::path held = dir_.path() / "held.jpg";
    const fs::path step = dir_.path() / "step.jpg";
    const fs::path shown = dir_.path() / "shown.jpg";
    for (const fs::path& path : {held, step, shown}) {
        Write(path, first_);
    }
    const QImage fitted = DrawnWithoutPrefetch(shown);
    // Two block stages of the shown picture, coarse then fine, both given the picture as fitted.
    StageRecipe coarse;
    coarse.kind = StageRecipe::Kind::Blocks;
    coarse.block = 32;
    StageRecipe fine = coarse;
    fine.block = 8;
    // The only worker is held in its first `finished` until everything is queued; each later
    // `finished` names what it finished.
    std::mutex mutex;
    std::condition_variable changed;
    bool let_go = false;
    bool held_seen = false;
    bool refit_seen = false;
    std::vector<std::string> seen;
    PictureWorker* self = nullptr;
    // Records one entry per ended job after the held one; each stage is taken here as it ends.
    PictureWorker worker([&] {
        std::unique_lock lock(mutex);
        if (!held_seen) {
            held_seen = true;
            changed.notify_all();
            changed.wait(lock, [&] { return let_go; });
            return;
        }
        if (self->TakeStep()) {
            seen.push_back("step");
        } else if (!self->TakeStages().empty()) {
            seen.push_back("stage");
        } else if (!refit_seen && !self->RefitToCome()) {
            refit_seen = true;
            seen.push_back("refit");
        }
        changed.notify_all();
    });
    self = &worker;
    worker.DecodeAhead(held, kArea);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return held_seen; }));
    }
    worker.Refit(shown, kArea);
    // The stages are queued between the refit and the step, so order alone does not decide the
    // result.
    worker.MakeStages({{shown, coarse, kArea, 1.0, fitted}, {shown, fine, kArea, 1.0, fitted}});
    worker.LoadForStep(step, kArea);
    EXPECT_EQ(worker.WorkerCount(), 1);
    std::unique_lock lock(mutex);
    let_go = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() == 4; }))
        << "only " << seen.size() << " of the queued jobs told of their end";
    // The step first, both stages next, the refit last.
    EXPECT_EQ(seen, (std::vector<std::string>{"step", "stage", "stage", "refit"})) << "served out of order";
}

}  // namespace

// Checks that stages come back in the order asked, that a zoom stage is decoded from the file at
// the fitted size, and that an unreadable file gives an empty stage; then that a step asked with a
// zoom brings the same zoom stage whether or not a decode was made ahead, and that a cancel leaves
// nothing to take.
TEST_F(PictureWorkerTest, StagesAreMadeInOrderAZoomFromTheFileAndAFailureIsEmpty) {
    const fs::path good = dir_.path() / "good.jpg";
    const fs::path bad = dir_.path() / "bad.jpg";
    Write(good, first_);
    Write(bad, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    const QImage fitted = DrawnWithoutPrefetch(good);
    StageRecipe blocks;
    blocks.kind = StageRecipe::Kind::Blocks;
    blocks.block = 16;
    StageRecipe zoom;
    zoom.kind = StageRecipe::Kind::Zoom;
    zoom.factor = 4;
    PictureWorker worker(finished_.Callback());
    // Three stages: blocks of the good picture, a zoom of it by 4, and a zoom of the bad file.
    worker.MakeStages(
        {{good, blocks, kArea, 1.0, fitted}, {good, zoom, kArea, 1.0, {}}, {bad, zoom, kArea, 1.0, {}}});
    finished_.WaitFor(3);
    const std::vector<PictureWorker::Stage> made = worker.TakeStages();
    ASSERT_EQ(made.size(), 3U);
    EXPECT_EQ(made[0].recipe, blocks);
    EXPECT_EQ(made[0].image.size(), fitted.size());
    EXPECT_EQ(made[1].recipe, zoom);
    // The zoom is decoded for the picture's place in the area, as the area draws it.
    EXPECT_EQ(made[1].image.size(), fitted.size());
    EXPECT_TRUE(made[2].image.isNull()) << "an unreadable file gives no stage";
    EXPECT_FALSE(worker.StagesToCome());
    EXPECT_TRUE(worker.TakeStages().empty());

    // A step asked with its zoom brings the same stage, from the bytes it read, whether or
    // not it took the decode made ahead (which comes without them).
    int ended = 3;
    // `ended` starts at 3 for the three stages above; each decode ahead and each step load adds
    // one.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "read by the step");
        if (ahead) {
            worker.DecodeAhead(good, kArea);
            // The decode ahead comes without the file's bytes, yet the step's zoom stage must
            // still come from the file.
            finished_.WaitFor(++ended);
        }
        worker.LoadForStep(good, kArea, 1.0, zoom);
        finished_.WaitFor(++ended);
        const std::optional<PictureWorker::StepLoad> load = worker.TakeStep();
        ASSERT_TRUE(load.has_value());
        EXPECT_EQ(load->zoom, zoom);
        // The step's zoom stage must equal the stage made alone above.
        EXPECT_EQ(load->zoomStage, made[1].image);
        // Only in the second round was there a decode ahead for the step to take.
        EXPECT_EQ(load->picture->TookDecode(), ahead);
    }

    worker.MakeStages({{good, blocks, kArea, 1.0, fitted}});
    worker.CancelStages();
    // Waits up to two seconds for a stage already in progress to end, then checks none was kept.
    for (int i = 0; i < 2000 && worker.StagesToCome(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(worker.StagesToCome());
    EXPECT_TRUE(worker.TakeStages().empty());
}
