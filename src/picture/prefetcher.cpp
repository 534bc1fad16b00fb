#include "prefetcher.h"

#include <utility>

#include <QtGlobal>

#include "fit.h"
#include "picture_error.h"


Prefetcher::Prefetcher(std::function<void()> finished)
    : finished_(std::move(finished)), worker_([this] { Run(); })
{
}

Prefetcher::~Prefetcher()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    changed_.notify_all();
    worker_.join();
}

void Prefetcher::Request(const std::filesystem::path& path, QSize area, double pixel_ratio)
{
    std::optional<Result> dropped;
    {
        const std::lock_guard lock(mutex_);
        pending_ = Job{++generation_, path, area, pixel_ratio};
        dropped = std::exchange(result_, std::nullopt);
    }
    changed_.notify_all();
}

void Prefetcher::Cancel()
{
    std::optional<Result> dropped;
    const std::lock_guard lock(mutex_);
    ++generation_;
    pending_.reset();
    dropped = std::exchange(result_, std::nullopt);
}

void Prefetcher::SetWhenBusy(WhenBusy when_busy)
{
    const std::lock_guard lock(mutex_);
    when_busy_ = when_busy;
}

void Prefetcher::WaitForDecodeOf(std::unique_lock<std::mutex>& lock, const std::filesystem::path& path)
{
    if (when_busy_ != WhenBusy::Wait) {
        return;
    }
    // Only the decode of this very file is worth waiting for.
    const auto working_on_it = [&] {
        return (busy_with_ && *busy_with_ == path) || (pending_ && pending_->path == path);
    };
    changed_.wait(lock, [&] { return !working_on_it(); });
}

std::optional<Prefetcher::Result> Prefetcher::TakeResult(const std::filesystem::path& path,
                                                         const FileIdentity& identity, bool drawn_only)
{
    std::optional<Result> taken;
    {
        const std::lock_guard lock(mutex_);
        taken = std::exchange(result_, std::nullopt);
        const bool drew = taken && (!taken->decode.image.isNull() || taken->decode.failure);
        if (taken && taken->path == path && taken->identity == identity && (drew || !drawn_only)) {
            ++taken_;
            return taken;
        }
    }
    // Dropped outside the lock: freeing big images takes a moment.
    return std::nullopt;
}

std::unique_ptr<JpegPicture> Prefetcher::Load(const std::filesystem::path& path)
{
    {
        std::unique_lock lock(mutex_);
        WaitForDecodeOf(lock, path);
    }
    return JpegPicture::Load(path, [&](const FileIdentity& identity) -> std::optional<JpegDecode> {
        // A decode that drew nothing (an empty area) spares nothing: the step reads it all.
        std::optional<Result> taken = TakeResult(path, identity, true);
        if (!taken) {
            return std::nullopt;
        }
        return std::move(taken->decode);
    });
}

bool Prefetcher::Take(const std::filesystem::path& path, JpegPicture& picture)
{
    {
        std::unique_lock lock(mutex_);
        WaitForDecodeOf(lock, path);
    }
    std::optional<Result> taken = TakeResult(path, picture.identity(), false);
    if (!taken) {
        return false;
    }
    picture.AdoptDecode(std::move(taken->decode));
    return true;
}

bool Prefetcher::HasResultFor(const std::filesystem::path& path) const
{
    const std::lock_guard lock(mutex_);
    return result_ && result_->path == path;
}

QImage Prefetcher::ReadyImageFor(const std::filesystem::path& path) const
{
    const std::lock_guard lock(mutex_);
    if (!result_ || result_->path != path) {
        return QImage();
    }
    const JpegDecode& decode = result_->decode;
    return decode.resampled.isNull() ? decode.image : decode.resampled;
}

std::uint64_t Prefetcher::TakenCount() const
{
    const std::lock_guard lock(mutex_);
    return taken_;
}

std::optional<Prefetcher::Result> Prefetcher::Decode(const Job& job)
{
    std::unique_ptr<JpegPicture> picture;
    try {
        picture = JpegPicture::Load(job.path);
    } catch (const PictureError&) {
        // The step's own load will fail (or, if the file has come back, load afresh).
        return std::nullopt;
    }
    const QSize size = picture->size();
    const FitRect fit = FitPicture(size.width(), size.height(), job.area.width(), job.area.height());
    // The very size the picture area asks for, so that its first paint only draws.
    const QSize target(qRound(fit.width * job.pixel_ratio), qRound(fit.height * job.pixel_ratio));
    try {
        (void)picture->Scaled(target);
    } catch (const PictureError&) {
        // Kept in the decode: the step's draw reports it, once.
    }
    return Result{job.path, picture->identity(), picture->TakeDecode()};
}

void Prefetcher::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || pending_; });
        if (stopping_) {
            return;
        }
        const Job job = std::move(*pending_);
        pending_.reset();
        busy_with_ = job.path;
        lock.unlock();

        std::optional<Result> result;
        try {
            result = Decode(job);
        } catch (...) {
            // Out of memory or the like: the step decodes for itself.
        }

        lock.lock();
        busy_with_.reset();
        const bool wanted = job.generation == generation_ && !stopping_;
        std::optional<Result> stale;
        if (wanted && result) {
            result_ = std::move(result);
        } else {
            stale = std::move(result);
        }
        lock.unlock();
        changed_.notify_all();
        stale.reset();
        if (wanted && finished_) {
            finished_();
        }
        lock.lock();
    }
}
