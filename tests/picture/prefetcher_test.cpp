/*
 * Tests Prefetcher, which decodes a requested file in the background and hands the decode to a
 * later JpegPicture, either through Take or through LoadForStep and TakeStep. Finished counts the
 * prefetcher's completion callbacks so a test can block until a decode is done. Each result is
 * compared with DrawnWithoutPrefetch, a separate load scaled to the picture's fit in kArea, so a
 * prefetched decode must draw exactly like a fresh one. The cases cover files changed after their
 * prefetch, a damaged body, superseded requests, Cancel, missing files and destruction during a
 * decode.
 */
#include <algorithm>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fit.h"
#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "jpeg_picture.h"
#include "picture_error.h"
#include "prefetcher.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using jpeg_maker::Bytes;

// The display area that every request and every fitted size uses.
const QSize kArea(320, 240);

void Write(const fs::path& path, const Bytes& bytes)
{
    // Truncating makes a rewrite replace all of the old bytes. A failed ASSERT only returns from
    // this helper, but it still marks the calling test as failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

/// Counts the decodes the prefetcher finished, and lets a test wait for the next one.
class Finished {
public:
    // The lambda captures this, so the Finished must outlive any prefetcher given the callback.
    // Every test declares it first, so it is destroyed after the prefetcher.
    std::function<void()> Callback()
    {
        return [this] {
            const std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // The count is cumulative: after WaitFor(1), WaitFor(2) waits for the second callback.
    void WaitFor(int count)
    {
        std::unique_lock lock(mutex_);
        // The predicate covers a callback that fired before the wait began, and spurious wakeups.
        changed_.wait(lock, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

[[nodiscard]] QSize FittedSize(const JpegPicture& picture)
{
    // The fit comes from the picture's own size, so it follows a file that was rewritten with
    // other dimensions.
    const FitRect fit = FitPicture(picture.size().width(), picture.size().height(), kArea.width(), kArea.height());
    return {fit.width, fit.height};
}

/// What drawing `path` shows when nothing was prefetched.
[[nodiscard]] QImage DrawnWithoutPrefetch(const fs::path& path)
{
    const auto picture = JpegPicture::Load(path);
    return picture->Scaled(FittedSize(*picture));
}

/// Waits (at most ten seconds) until a decode of `path` is ready to be taken.
void WaitForResult(const Prefetcher& prefetcher, const fs::path& path)
{
    // Polls every 1 ms for up to 10,000 rounds, which is about ten seconds. This is used where the
    // number of callbacks is not fixed, for example when an earlier request may be dropped.
    for (int i = 0; i < 10'000 && !prefetcher.HasResultFor(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(prefetcher.HasResultFor(path));
}

class PrefetcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        first_ = jpeg_maker::Encode(jpeg_maker::TestImage(640, 480));
        QImage other = jpeg_maker::TestImage(640, 480);
        // The inverted copy shows different pixels, which ASSERT_NE(expected, old) below depends
        // on.
        other.invertPixels();
        second_ = jpeg_maker::Encode(other);
        // Trailing bytes after the end marker are never read, so the two can be made the
        // same length without changing what they show.
        Bytes& shorter = first_.size() < second_.size() ? first_ : second_;
        shorter.resize(std::max(first_.size(), second_.size()), 0);
    }

    TempDir dir_;
    Bytes first_;
    Bytes second_;
    Finished finished_;
};

TEST_F(PrefetcherTest, TheStepTakesTheDecodeOfTheFileItLoads)
{
    const fs::path path = dir_.path() / "a.jpg";
    Write(path, first_);
    const QImage expected = DrawnWithoutPrefetch(path);

    Prefetcher prefetcher(finished_.Callback());
    prefetcher.SetWhenBusy(Prefetcher::WhenBusy::DecodeHere);
    prefetcher.Request(path, kArea);
    finished_.WaitFor(1);
    EXPECT_TRUE(prefetcher.HasResultFor(path));
    // Results are keyed by path, so another file in the same folder has none.
    EXPECT_FALSE(prefetcher.HasResultFor(dir_.path() / "b.jpg"));

    const auto picture = JpegPicture::Load(path);
    // Take moves the decode into the picture. Afterwards the result is gone and TakenCount reads
    // 1.
    ASSERT_TRUE(prefetcher.Take(path, *picture));
    EXPECT_EQ(prefetcher.TakenCount(), 1u);
    EXPECT_FALSE(prefetcher.HasResultFor(path));
    EXPECT_EQ(picture->Scaled(FittedSize(*picture)), expected);
    // A larger area still decodes anew from the picture's own bytes.
    const QSize larger(600, 450);
    EXPECT_EQ(picture->Scaled(larger), JpegPicture::Load(path)->Scaled(larger));
}

TEST_F(PrefetcherTest, AFileChangedAfterItsPrefetchShowsItsNewContent)
{
    // Each change is given second_, which has the same byte length as first_. So two of the
    // changes keep size and modification time as they were at the prefetch, and only the content
    // or the file itself differs.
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
             // utimensat takes access time first and modification time second. Putting both back
             // hides the rewrite from size and time.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
        {"replaced by a rename, same size and time",
         [](const fs::path& path, const Bytes& same_size) {
             struct stat before {};
             ASSERT_EQ(::stat(path.c_str(), &before), 0);
             const fs::path fresh = path.string() + ".new";
             Write(fresh, same_size);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
             // The rename puts a different file at the path, with the same size and the same
             // times.
             fs::rename(fresh, path);
         }},
    };
    for (const Change& change : changes) {
        // Each change is checked twice: once through LoadForStep and TakeStep, and once through a
        // fresh Load followed by Take.
        for (const bool by_step : {false, true}) {
            SCOPED_TRACE(std::string(change.what) + (by_step ? ", loaded for a step" : ", taken"));
            const fs::path path = dir_.path() / "a.jpg";
            Write(path, first_);
            const QImage old = DrawnWithoutPrefetch(path);

            // A new Finished for each round starts counting at zero, and it is declared before the
            // prefetcher so it outlives it.
            Finished finished;
            Prefetcher prefetcher(finished.Callback());
            prefetcher.Request(path, kArea);
            finished.WaitFor(1);
            change.apply(path, second_);

            const QImage expected = DrawnWithoutPrefetch(path);
            // Makes sure the change really alters the drawing; otherwise the check below would
            // prove nothing.
            ASSERT_NE(expected, old);
            std::unique_ptr<JpegPicture> picture;
            if (by_step) {
                prefetcher.LoadForStep(path, kArea);
                // LoadForStep reports through the same callback, so the count goes from 1 to 2.
                finished.WaitFor(2);
                std::optional<Prefetcher::StepLoad> load = prefetcher.TakeStep();
                ASSERT_TRUE(load && load->picture);
                picture = std::move(load->picture);
                // The stale prefetched decode was not used, so the picture was decoded from its
                // new bytes.
                EXPECT_FALSE(picture->TookDecode());
            } else {
                picture = JpegPicture::Load(path);
                EXPECT_FALSE(prefetcher.Take(path, *picture));
            }
            EXPECT_EQ(picture->Scaled(FittedSize(*picture)), expected);
            // Neither route counts a take of the stale decode.
            EXPECT_EQ(prefetcher.TakenCount(), 0u);
        }
    }
}

TEST_F(PrefetcherTest, AStepTakesTheDecodeMadeAheadOrSaysWhyItCouldNotLoad)
{
    const fs::path path = dir_.path() / "a.jpg";
    Write(path, first_);
    const QImage expected = DrawnWithoutPrefetch(path);
    Prefetcher prefetcher(finished_.Callback());
    prefetcher.Request(path, kArea);
    finished_.WaitFor(1);
    prefetcher.LoadForStep(path, kArea);
    finished_.WaitFor(2);
    // TakeStep gives an engaged optional that holds either a picture or a failure.
    std::optional<Prefetcher::StepLoad> load = prefetcher.TakeStep();
    ASSERT_TRUE(load && load->picture && !load->failure);
    EXPECT_TRUE(load->picture->TookDecode());
    EXPECT_EQ(prefetcher.TakenCount(), 1u);
    // The taken decode already fits the area, so no new decode is needed to draw.
    EXPECT_FALSE(load->picture->NeedsDecode(FittedSize(*load->picture)));
    EXPECT_EQ(load->picture->Scaled(FittedSize(*load->picture)), expected);
    EXPECT_FALSE(prefetcher.TakeStep()) << "a step's load is given once";

    prefetcher.LoadForStep(dir_.path() / "missing.jpg", kArea);
    finished_.WaitFor(3);
    load = prefetcher.TakeStep();
    ASSERT_TRUE(load && load->failure && !load->picture);
    EXPECT_THROW(std::rethrow_exception(load->failure), PictureError);
    // The failed load leaves the worker count at one.
    EXPECT_EQ(prefetcher.WorkerCount(), 1);
}

TEST_F(PrefetcherTest, ADamagedBodyFailsAtTheDrawWithTheSameMessage)
{
    const fs::path path = dir_.path() / "damaged.jpg";
    Bytes damaged = first_;
    // The header is kept whole and the body is cut 200 bytes in, so Load succeeds and only the
    // decode fails.
    damaged.resize(jpeg_kit::BodyStart(first_) + 200);
    Write(path, damaged);
    std::string expected;
    try {
        (void)DrawnWithoutPrefetch(path);
    } catch (const PictureError& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());

    Prefetcher prefetcher(finished_.Callback());
    prefetcher.Request(path, kArea);
    finished_.WaitFor(1);
    const auto picture = JpegPicture::Load(path);
    // Take still succeeds for the failed decode. The picture carries the failure, and both draws
    // must throw the same message as a draw without prefetch.
    ASSERT_TRUE(prefetcher.Take(path, *picture));
    for (int draw = 0; draw < 2; ++draw) {
        try {
            (void)picture->Scaled(FittedSize(*picture));
            ADD_FAILURE() << "the damaged picture was drawn";
        } catch (const PictureError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST_F(PrefetcherTest, OnlyTheLatestRequestGivesAResult)
{
    const fs::path a = dir_.path() / "a.jpg";
    const fs::path b = dir_.path() / "b.jpg";
    Write(a, first_);
    Write(b, second_);

    Prefetcher prefetcher(finished_.Callback());
    prefetcher.Request(a, kArea);
    // The second request replaces the first, so whether a's decode ever calls back is not fixed;
    // polling for b avoids counting callbacks.
    prefetcher.Request(b, kArea);
    WaitForResult(prefetcher, b);
    const auto for_b = JpegPicture::Load(b);
    ASSERT_TRUE(prefetcher.Take(b, *for_b));
    EXPECT_EQ(for_b->Scaled(FittedSize(*for_b)), DrawnWithoutPrefetch(b));

    prefetcher.Request(a, kArea);
    prefetcher.Request(b, kArea);
    const auto for_a = JpegPicture::Load(a);
    // Right after a and then b were requested again, a's result is not given.
    EXPECT_FALSE(prefetcher.Take(a, *for_a));
    EXPECT_EQ(prefetcher.TakenCount(), 1u);
}

TEST_F(PrefetcherTest, NothingIsGivenAfterACancelOrForAMissingFile)
{
    const fs::path path = dir_.path() / "a.jpg";
    Write(path, first_);
    Prefetcher prefetcher;
    prefetcher.Request(path, kArea);
    // A Cancel straight after the Request leaves nothing to take, even if the decode had started.
    prefetcher.Cancel();
    const auto picture = JpegPicture::Load(path);
    EXPECT_FALSE(prefetcher.Take(path, *picture));

    const fs::path missing = dir_.path() / "missing.jpg";
    prefetcher.Request(missing, kArea);
    // Take right after a request for a file that does not exist gives nothing.
    EXPECT_FALSE(prefetcher.Take(missing, *picture));
    EXPECT_EQ(prefetcher.TakenCount(), 0u);
}

TEST_F(PrefetcherTest, DestroyedWhileDecodingEndsCleanly)
{
    const fs::path path = dir_.path() / "big.jpg";
    jpeg_maker::Recipe progressive;
    progressive.progressive = true;
    // A large progressive image, so the decode is likely still running when the prefetcher goes
    // out of scope.
    Write(path, jpeg_maker::Encode(jpeg_maker::TestImage(2000, 1500), progressive));
    for (int round = 0; round < 3; ++round) {
        Prefetcher prefetcher;
        prefetcher.Request(path, QSize(1000, 750));
        // Later rounds send a second, full-size request before destruction. The test passes when
        // each destructor returns without crashing or hanging.
        if (round > 0) {
            prefetcher.Request(path, QSize(2000, 1500));
        }
    }
}

}  // namespace
