#include "prefetcher.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <QtGlobal>

#include "file_identity.h"
#include "fit.h"
#include "picture_error.h"

namespace {

struct Job {
    std::uint64_t generation = 0;
    std::filesystem::path path;
    QSize area;
    double pixel_ratio = 1.0;
};

struct Result {
    std::filesystem::path path;
    FileIdentity identity;
    JpegDecode decode;
};

/// What one worker is doing, kept on its own stack while it does it.
struct Activity {
    bool is_step = false;
    std::uint64_t generation = 0;
    std::filesystem::path path;
    /// A step was given up while this ran: its read may never end.
    bool given_up = false;
    /// In the decode (work for the processor and Qt's thread pool), no longer reading.
    bool decoding = false;
};

/// Decodes `picture` as the area will draw it, so that its first paint only draws. A failure
/// stays in the picture: its draw reports it, once.
void DecodeFor(JpegPicture& picture, QSize area, double pixel_ratio)
{
    const QSize size = picture.size();
    const FitRect fit = FitPicture(size.width(), size.height(), area.width(), area.height());
    const QSize target(qRound(fit.width * pixel_ratio), qRound(fit.height * pixel_ratio));
    try {
        (void)picture.Scaled(target);
    } catch (...) {
        // Kept in the picture, or (out of memory) left for its paint to try again.
    }
}

}  // namespace

/// Everything the workers touch. Held by the Prefetcher and by each worker, so that a worker
/// that outlives the Prefetcher (stuck in a read at exit) still finds it.
struct Prefetcher::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::uint64_t generation = 0;
    std::uint64_t step_generation = 0;
    std::optional<Job> pending;
    std::optional<Job> step;
    std::optional<Result> result;
    std::optional<StepLoad> step_result;
    std::uint64_t taken = 0;
    WhenBusy when_busy = WhenBusy::Wait;
    int workers = 0;
    int idle = 0;
    std::vector<Activity*> busy;

    // Apart, so that the destructor can wait for a call in progress without holding `mutex`.
    std::mutex finished_mutex;
    std::function<void()> finished;

    [[nodiscard]] bool Wanted(const Activity& a) const
    {
        return !stopping && a.generation == (a.is_step ? step_generation : generation);
    }
    /// True when a worker is decoding `path` ahead for the step to take.
    [[nodiscard]] bool DecodingAhead(const std::filesystem::path& path) const
    {
        return std::any_of(busy.begin(), busy.end(),
                           [&](const Activity* a) { return !a->is_step && a->path == path && Wanted(*a); });
    }
    [[nodiscard]] bool StepMayStart() const
    {
        return step && (when_busy == WhenBusy::DecodeHere || !DecodingAhead(step->path));
    }
    [[nodiscard]] bool HasWork() const { return StepMayStart() || pending; }

    /// Takes the result when it is of this version of `path` and, with `drawn_only`, holds
    /// pixels or a failure; drops any other (outside the lock: freeing big images takes a
    /// moment).
    [[nodiscard]] std::optional<Result> TakeResult(const std::filesystem::path& path, const FileIdentity& identity,
                                                   bool drawn_only)
    {
        std::optional<Result> taken;
        {
            const std::lock_guard lock(mutex);
            taken = std::exchange(result, std::nullopt);
        }
        const bool drew = taken && (!taken->decode.image.isNull() || !taken->decode.resampled.isNull() ||
                                    taken->decode.failure);
        if (taken && taken->path == path && taken->identity == identity && (drew || !drawn_only)) {
            return taken;
        }
        return std::nullopt;
    }

    /// Starts a worker when the work just queued would otherwise wait behind work that may
    /// never end. Called with `mutex` held.
    static void Staff(const std::shared_ptr<Shared>& s, bool for_step)
    {
        // A worker that is not busy is waiting for work or about to look for it.
        if (s->workers > static_cast<int>(s->busy.size())) {
            return;
        }
        // A step never waits behind another file; anything else waits for a worker unless
        // every one is busy with what was given up.
        const bool start = for_step ? s->StepMayStart()
                                    : std::all_of(s->busy.begin(), s->busy.end(),
                                                  [](const Activity* a) { return a->given_up; });
        if (start) {
            std::thread([s] { Run(s); }).detach();
            ++s->workers;
        }
    }

    /// Decodes `picture` for the job unless the Prefetcher is going: a worker whose read
    /// ended after it went must not start work that outlives the program's own teardown.
    void DecodeUnlessStopping(Activity& activity, JpegPicture& picture, const Job& job)
    {
        {
            const std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            activity.decoding = true;
        }
        DecodeFor(picture, job.area, job.pixel_ratio);
        {
            const std::lock_guard lock(mutex);
            activity.decoding = false;
        }
        changed.notify_all();
    }

    static void Run(const std::shared_ptr<Shared>& s);
    std::optional<Result> Decode(Activity& activity, const Job& job);
    StepLoad LoadStep(Activity& activity, const Job& job);
};

std::optional<Result> Prefetcher::Shared::Decode(Activity& activity, const Job& job)
{
    std::unique_ptr<JpegPicture> picture;
    try {
        picture = JpegPicture::Load(job.path);
    } catch (const PictureError&) {
        // The step's own load will fail (or, if the file has come back, load afresh).
        return std::nullopt;
    }
    DecodeUnlessStopping(activity, *picture, job);
    return Result{job.path, picture->identity(), picture->TakeDecode()};
}

Prefetcher::StepLoad Prefetcher::Shared::LoadStep(Activity& activity, const Job& job)
{
    StepLoad load{job.path, nullptr, nullptr};
    try {
        auto picture = JpegPicture::Load(job.path, [&](const FileIdentity& identity) -> std::optional<JpegDecode> {
            // A decode that drew nothing (an empty area) spares nothing: the step reads it all.
            std::optional<Result> taken = TakeResult(job.path, identity, true);
            if (!taken) {
                return std::nullopt;
            }
            return std::move(taken->decode);
        });
        if (picture->TookDecode()) {
            const std::lock_guard lock(mutex);
            ++taken;
        } else {
            DecodeUnlessStopping(activity, *picture, job);
        }
        load.picture = std::move(picture);
    } catch (...) {
        load.failure = std::current_exception();
    }
    return load;
}

void Prefetcher::Shared::Run(const std::shared_ptr<Shared>& s)
{
    std::unique_lock lock(s->mutex);
    for (;;) {
        ++s->idle;
        s->changed.wait(lock, [&] { return s->stopping || s->HasWork(); });
        --s->idle;
        if (s->stopping) {
            break;
        }
        Activity activity;
        Job job;
        if (s->StepMayStart()) {
            job = std::move(*s->step);
            s->step.reset();
            activity = {true, job.generation, job.path};
            // The step decodes the file itself if it must; a decode of it still to come would
            // only repeat that.
            if (s->pending && s->pending->path == job.path) {
                s->pending.reset();
            }
        } else {
            job = std::move(*s->pending);
            s->pending.reset();
            activity = {false, job.generation, job.path};
        }
        s->busy.push_back(&activity);
        lock.unlock();

        std::optional<Result> result;
        std::optional<StepLoad> load;
        if (activity.is_step) {
            load = s->LoadStep(activity, job);
        } else {
            try {
                result = s->Decode(activity, job);
            } catch (...) {
                // Out of memory or the like: the step decodes for itself.
            }
        }

        lock.lock();
        s->busy.erase(std::find(s->busy.begin(), s->busy.end(), &activity));
        const bool wanted = s->Wanted(activity);
        if (wanted && result) {
            s->result = std::exchange(result, std::nullopt);
        } else if (wanted && load) {
            s->step_result = std::exchange(load, std::nullopt);
        }
        lock.unlock();
        s->changed.notify_all();
        // What nobody wants any more goes outside the lock.
        result.reset();
        load.reset();
        if (wanted) {
            const std::lock_guard told(s->finished_mutex);
            if (s->finished) {
                s->finished();
            }
        }
        lock.lock();
        // One worker waiting for work is enough.
        if (s->idle > 0 && !s->HasWork()) {
            break;
        }
    }
    --s->workers;
}

Prefetcher::Prefetcher(std::function<void()> finished) : shared_(std::make_shared<Shared>())
{
    shared_->finished = std::move(finished);
    const std::lock_guard lock(shared_->mutex);
    Shared::Staff(shared_, false);
}

Prefetcher::~Prefetcher()
{
    std::optional<Result> result;
    std::optional<StepLoad> load;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->stopping = true;
        shared_->pending.reset();
        shared_->step.reset();
        result = std::exchange(shared_->result, std::nullopt);
        load = std::exchange(shared_->step_result, std::nullopt);
        shared_->changed.notify_all();
        // A decode under way is the processor's work and ends soon; a read may never end and
        // is not waited for.
        shared_->changed.wait(lock, [this] {
            return std::none_of(shared_->busy.begin(), shared_->busy.end(),
                                [](const Activity* a) { return a->decoding; });
        });
    }
    // Once this returns, no worker calls back into whoever made this Prefetcher.
    const std::lock_guard told(shared_->finished_mutex);
    shared_->finished = nullptr;
}

void Prefetcher::Request(const std::filesystem::path& path, QSize area, double pixel_ratio)
{
    std::optional<Result> dropped;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->pending = Job{++shared_->generation, path, area, pixel_ratio};
        dropped = std::exchange(shared_->result, std::nullopt);
        Shared::Staff(shared_, false);
    }
    shared_->changed.notify_all();
}

void Prefetcher::Cancel()
{
    std::optional<Result> dropped;
    const std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->pending.reset();
    dropped = std::exchange(shared_->result, std::nullopt);
}

void Prefetcher::LoadForStep(const std::filesystem::path& path, QSize area, double pixel_ratio)
{
    std::optional<StepLoad> dropped;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->step = Job{++shared_->step_generation, path, area, pixel_ratio};
        dropped = std::exchange(shared_->step_result, std::nullopt);
        Shared::Staff(shared_, true);
    }
    shared_->changed.notify_all();
}

std::optional<Prefetcher::StepLoad> Prefetcher::TakeStep()
{
    const std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->step_result, std::nullopt);
}

void Prefetcher::CancelStep()
{
    std::optional<StepLoad> dropped;
    const std::lock_guard lock(shared_->mutex);
    const bool stepping =
        shared_->step || std::any_of(shared_->busy.begin(), shared_->busy.end(), [&](const Activity* a) {
            return a->is_step && shared_->Wanted(*a);
        });
    ++shared_->step_generation;
    shared_->step.reset();
    dropped = std::exchange(shared_->step_result, std::nullopt);
    if (!stepping) {
        return;
    }
    // The step was given up because it took too long: whatever runs now may be stuck in the
    // same read, so new work must not wait for it.
    for (Activity* a : shared_->busy) {
        a->given_up = true;
    }
}

bool Prefetcher::Take(const std::filesystem::path& path, JpegPicture& picture)
{
    std::optional<Result> taken = shared_->TakeResult(path, picture.identity(), false);
    if (!taken || taken->decode.head != picture.head()) {
        return false;
    }
    picture.AdoptDecode(std::move(taken->decode));
    const std::lock_guard lock(shared_->mutex);
    ++shared_->taken;
    return true;
}

void Prefetcher::SetWhenBusy(WhenBusy when_busy)
{
    const std::lock_guard lock(shared_->mutex);
    shared_->when_busy = when_busy;
}

bool Prefetcher::HasResultFor(const std::filesystem::path& path) const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->result && shared_->result->path == path;
}

QImage Prefetcher::ReadyImageFor(const std::filesystem::path& path) const
{
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->result || shared_->result->path != path) {
        return QImage();
    }
    const JpegDecode& decode = shared_->result->decode;
    return decode.resampled.isNull() ? decode.image : decode.resampled;
}

std::uint64_t Prefetcher::TakenCount() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->taken;
}

int Prefetcher::WorkerCount() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->workers;
}

bool Prefetcher::Busy() const
{
    const std::lock_guard lock(shared_->mutex);
    return !shared_->busy.empty();
}

bool Prefetcher::DecodeToCome() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->pending.has_value() ||
           std::any_of(shared_->busy.begin(), shared_->busy.end(),
                       [this](const Activity* a) { return !a->is_step && shared_->Wanted(*a); });
}
