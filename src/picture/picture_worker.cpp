#include "picture/picture_worker.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "picture/exif_orientation.h"
#include "picture/file_identity.h"
#include "picture/fit.h"
#include "picture/jpeg_header.h"
#include "picture/note.h"
#include "picture/picture_error.h"
#include "picture/read_file.h"
#include "picture/thumbnail.h"
#include "picture/upright.h"
#include "picture/worker_pool.h"

namespace {

/// The kinds of job, each with its slot; the order is also the one a free worker serves them in.
enum Slot : int { kStep, kStages, kRefit, kAhead, kThumbnail };

/// Thumbnails may keep two workers busy: an overview of a big show fills in twice as fast on
/// two cores, and a step still finds a worker of its own (LoadForStep staffs one).
constexpr int kThumbnailWorkers = 2;

/// The thumbnails asked for and those made, not yet taken.
struct ThumbnailSlot {
    std::uint64_t generation = 0;
    QSize box;
    std::deque<std::filesystem::path> pending;
    std::vector<PictureWorker::Thumbnail> made;
};

/// The stages asked for and those made, not yet taken.
struct StageSlot {
    std::uint64_t generation = 0;
    std::deque<PictureWorker::StageJob> pending;
    /// The stages being made now, by path and recipe.
    std::vector<std::pair<std::filesystem::path, StageRecipe>> under_way;
    std::vector<PictureWorker::Stage> made;
};

/// One stage as the area draws it; a null image when it cannot be made.
/// A zoom's stage, sharp: decoded from the file's bytes at the size its part needs, not
/// enlarged from the fit. Throws as the decode does.
QImage ZoomStageFrom(const StageRecipe& recipe, const std::vector<unsigned char>& bytes, QSize area,
                     double pixel_ratio) {
    const QSize stored = ReadJpegHeader(bytes).size;
    const QSize upright = OrientedSize(stored, ReadExifOrientation(bytes.data(), bytes.size()));
    const FitRect fit = FitPicture(upright.width(), upright.height(), area.width(), area.height());
    const QSize target = DecodeTarget(fit, pixel_ratio);
    if (target.isEmpty()) {
        return QImage();
    }
    QImage stage = MakeZoomStage(recipe, bytes, upright, target);
    stage.setDevicePixelRatio(pixel_ratio);
    return stage;
}

QImage MakeStageFor(const PictureWorker::StageJob& job) {
    try {
        if (job.recipe.kind != StageRecipe::Kind::Zoom) {
            return MakeStage(job.recipe, job.fitted);
        }
        return ZoomStageFrom(job.recipe, ReadPictureFile(job.path), job.area, job.pixel_ratio);
    } catch (...) {
        // The area makes the stage itself from what it draws.
        return QImage();
    }
}

struct Job {
    std::uint64_t generation = 0;
    std::filesystem::path path;
    QSize area;
    double pixel_ratio = 1.0;
    /// A step's zoom stage to make with it.
    StageRecipe zoom;
};

struct Result {
    std::filesystem::path path;
    FileIdentity identity;
    JpegDecode decode;
    /// The picture's note, for a decode ahead.
    QString note;
};

/// A slot for decodes of a whole file: what was asked last and what came of it.
struct DecodeSlot {
    std::uint64_t generation = 0;
    std::optional<Job> pending;
    std::optional<Result> result;
};

/// Decodes `picture` as the area will draw it, so that its first paint only draws. A failure
/// stays in the picture: its draw reports it, once.
void DecodeFor(JpegPicture& picture, QSize area, double pixel_ratio) {
    const QSize size = picture.size();
    const FitRect fit = FitPicture(size.width(), size.height(), area.width(), area.height());
    try {
        (void)picture.Scaled(DecodeTarget(fit, pixel_ratio));
    } catch (...) {
        // Kept in the picture, or (out of memory) left for its paint to try again.
    }
}

}  // namespace

/// Everything the workers touch. Held by the PictureWorker and by each worker, so that a
/// worker that outlives the PictureWorker (stuck in a read at exit) still finds it. All of it
/// is guarded by the pool's mutex.
struct PictureWorker::Shared final : WorkerPool::Jobs, std::enable_shared_from_this<PictureWorker::Shared> {
    explicit Shared(std::function<void()> finished) : pool(std::move(finished)) {}

    WorkerPool pool;
    std::uint64_t step_generation = 0;
    std::optional<Job> step;
    std::optional<StepLoad> step_result;
    DecodeSlot refit;
    DecodeSlot ahead;
    ThumbnailSlot thumbnails;
    StageSlot stages;
    std::uint64_t taken = 0;
    WhenBusy when_busy = WhenBusy::Wait;

    [[nodiscard]] std::uint64_t Generation(int slot) const {
        switch (slot) {
        case kStep:
            return step_generation;
        case kStages:
            return stages.generation;
        case kRefit:
            return refit.generation;
        case kAhead:
            return ahead.generation;
        default:
            return thumbnails.generation;
        }
    }
    [[nodiscard]] bool Wanted(const Activity& a) const {
        return !pool.stopping() && a.generation == Generation(a.slot);
    }
    /// True when a worker is doing the job last asked of `slot`.
    [[nodiscard]] bool UnderWay(int slot) const {
        return std::any_of(pool.busy().begin(), pool.busy().end(),
                           [&](const Activity* a) { return a->slot == slot && Wanted(*a); });
    }
    /// True when a worker is decoding `path` ahead for the step to take.
    [[nodiscard]] bool DecodingAhead(const std::filesystem::path& path) const {
        return std::any_of(pool.busy().begin(), pool.busy().end(),
                           [&](const Activity* a) { return a->slot == kAhead && a->path == path && Wanted(*a); });
    }
    [[nodiscard]] bool StepMayStart() const {
        return step && (when_busy == WhenBusy::DecodeHere || !DecodingAhead(step->path));
    }
    [[nodiscard]] int ThumbnailsUnderWay() const {
        return static_cast<int>(std::count_if(pool.busy().begin(), pool.busy().end(), [&](const Activity* a) {
            return a->slot == kThumbnail && Wanted(*a);
        }));
    }
    [[nodiscard]] bool ThumbnailMayStart() const {
        return !thumbnails.pending.empty() && ThumbnailsUnderWay() < kThumbnailWorkers;
    }
    /// Lock held: a worker of its own for work just queued when every worker is busy making
    /// thumbnails (or with work given up): they come after it, and never keep it waiting.
    void StaffPastThumbnails() {
        const std::vector<Activity*>& busy = pool.busy();
        if (pool.workers() > static_cast<int>(busy.size())) {
            return;
        }
        if (std::none_of(busy.begin(), busy.end(), [](const Activity* a) { return a->slot == kThumbnail; })) {
            return;
        }
        if (std::all_of(busy.begin(), busy.end(),
                        [](const Activity* a) { return a->slot == kThumbnail || a->given_up; })) {
            pool.StartAnother(shared_from_this());
        }
    }
    [[nodiscard]] bool HasWork() const override {
        return StepMayStart() || !stages.pending.empty() || refit.pending || ahead.pending || ThumbnailMayStart();
    }
    [[nodiscard]] std::unique_ptr<WorkerPool::Task> Next(Activity& activity) override;

    /// Takes the slot's result when it is of this version of `path` and, with `drawn_only`,
    /// holds pixels or a failure; drops any other (outside the lock: freeing big images takes
    /// a moment).
    [[nodiscard]] std::optional<Result> TakeResult(DecodeSlot& slot, const std::filesystem::path& path,
                                                   const FileIdentity& identity, bool drawn_only) {
        std::optional<Result> taken;
        {
            const std::lock_guard lock(pool.mutex());
            taken = std::exchange(slot.result, std::nullopt);
        }
        const bool drew =
            taken && (!taken->decode.image.isNull() || !taken->decode.resampled.isNull() || taken->decode.failure);
        if (taken && taken->path == path && taken->identity == identity && (drew || !drawn_only)) {
            return taken;
        }
        return std::nullopt;
    }
    /// Gives `picture` the slot's decode when it is of the very bytes `picture` was loaded from.
    bool Give(DecodeSlot& slot, const std::filesystem::path& path, JpegPicture& picture) {
        std::optional<Result> taken = TakeResult(slot, path, picture.identity(), false);
        if (!taken || taken->decode.head != picture.head()) {
            return false;
        }
        picture.AdoptDecode(std::move(taken->decode));
        const std::lock_guard lock(pool.mutex());
        ++this->taken;
        return true;
    }

    /// Asks `slot` of `s` for a decode of `path`, replacing what it was asked before; an
    /// earlier result is dropped.
    static void Ask(const std::shared_ptr<Shared>& s, DecodeSlot& slot, const std::filesystem::path& path, QSize area,
                    double pixel_ratio) {
        std::optional<Result> dropped;
        {
            const std::lock_guard lock(s->pool.mutex());
            slot.pending = Job{++slot.generation, path, area, pixel_ratio, {}};
            dropped = std::exchange(slot.result, std::nullopt);
            s->pool.Staff(s);
            s->StaffPastThumbnails();
        }
        s->pool.Notify();
    }
    /// Gives up what `slot` was asked and any result; a decode in progress is ignored when it ends.
    void Drop(DecodeSlot& slot) {
        std::optional<Result> dropped;
        const std::lock_guard lock(pool.mutex());
        ++slot.generation;
        slot.pending.reset();
        dropped = std::exchange(slot.result, std::nullopt);
    }

    /// A refit's or a decode ahead's work: the whole file loaded and decoded for the area.
    std::optional<Result> Decode(Activity& activity, const Job& job);
    /// A step's work.
    StepLoad LoadStep(Activity& activity, const Job& job);
    /// The zoom stage a step asked for, from the bytes its picture read; null if it fails.
    static QImage ZoomStep(const Job& job, const JpegPicture& picture);

    class DecodeTask;
    class StepTask;
    class ThumbnailTask;
    class StageTask;
};

/// A refit or a decode ahead, on the worker that does it.
class PictureWorker::Shared::DecodeTask final : public WorkerPool::Task {
public:
    DecodeTask(Shared& shared, DecodeSlot& slot, Job job) : shared_(shared), slot_(slot), job_(std::move(job)) {}
    void Do(Activity& activity) override {
        try {
            result_ = shared_.Decode(activity, job_);
        } catch (...) {
            // Out of memory or the like: whoever takes it decodes for itself.
        }
    }
    bool Publish(const Activity& activity) override {
        if (!shared_.Wanted(activity)) {
            return false;
        }
        if (result_) {
            slot_.result = std::exchange(result_, std::nullopt);
        }
        return true;
    }

private:
    Shared& shared_;
    DecodeSlot& slot_;
    Job job_;
    std::optional<Result> result_;
};

/// A step's load, on the worker that does it.
class PictureWorker::Shared::StepTask final : public WorkerPool::Task {
public:
    StepTask(Shared& shared, Job job) : shared_(shared), job_(std::move(job)) {}
    void Do(Activity& activity) override { load_ = shared_.LoadStep(activity, job_); }
    bool Publish(const Activity& activity) override {
        if (!shared_.Wanted(activity)) {
            return false;
        }
        shared_.step_result = std::exchange(load_, std::nullopt);
        return true;
    }

private:
    Shared& shared_;
    Job job_;
    std::optional<StepLoad> load_;
};

/// One thumbnail, on the worker that makes it.
class PictureWorker::Shared::ThumbnailTask final : public WorkerPool::Task {
public:
    ThumbnailTask(Shared& shared, std::filesystem::path path, QSize box)
        : shared_(shared), thumbnail_{std::move(path), {}}, box_(box) {}
    void Do(Activity& activity) override {
        std::unique_ptr<JpegPicture> picture;
        try {
            picture = JpegPicture::Load(thumbnail_.path);
        } catch (...) {
            // Unreadable: the overview keeps a placeholder.
            return;
        }
        // Only the decode is waited for at exit, never the read before it.
        shared_.pool.DecodeUnlessStopping(activity, [&] { thumbnail_.image = MakeThumbnail(*picture, box_); });
    }
    bool Publish(const Activity& activity) override {
        if (!shared_.Wanted(activity)) {
            return false;
        }
        shared_.thumbnails.made.push_back(std::move(thumbnail_));
        return true;
    }

private:
    Shared& shared_;
    Thumbnail thumbnail_;
    QSize box_;
};

/// One stage, on the worker that makes it.
class PictureWorker::Shared::StageTask final : public WorkerPool::Task {
public:
    StageTask(Shared& shared, StageJob job) : shared_(shared), job_(std::move(job)) {}
    void Do(Activity& activity) override {
        shared_.pool.DecodeUnlessStopping(activity, [&] { image_ = MakeStageFor(job_); });
    }
    bool Publish(const Activity& activity) override {
        auto& under_way = shared_.stages.under_way;
        const auto mine = std::find(under_way.begin(), under_way.end(), std::pair(job_.path, job_.recipe));
        if (mine != under_way.end()) {
            under_way.erase(mine);
        }
        if (!shared_.Wanted(activity)) {
            return false;
        }
        shared_.stages.made.push_back(Stage{std::move(job_.path), std::move(job_.recipe), std::move(image_)});
        return true;
    }

private:
    Shared& shared_;
    StageJob job_;
    QImage image_;
};

std::unique_ptr<WorkerPool::Task> PictureWorker::Shared::Next(Activity& activity) {
    if (StepMayStart()) {
        Job job = std::move(*step);
        step.reset();
        activity = {kStep, job.generation, job.path};
        // The step decodes the file itself if it must; a decode of it still to come would
        // only repeat that.
        if (ahead.pending && ahead.pending->path == job.path) {
            ahead.pending.reset();
        }
        return std::make_unique<StepTask>(*this, std::move(job));
    }
    if (!stages.pending.empty()) {
        StageJob job = std::move(stages.pending.front());
        stages.pending.pop_front();
        activity = {kStages, stages.generation, job.path};
        stages.under_way.emplace_back(job.path, job.recipe);
        return std::make_unique<StageTask>(*this, std::move(job));
    }
    if (!refit.pending && !ahead.pending) {
        std::filesystem::path path = std::move(thumbnails.pending.front());
        thumbnails.pending.pop_front();
        activity = {kThumbnail, thumbnails.generation, path};
        // The second worker joins once the first is at it; the worker taking this one is
        // not counted busy yet.
        if (ThumbnailMayStart() && ThumbnailsUnderWay() + 1 < kThumbnailWorkers &&
            pool.workers() - static_cast<int>(pool.busy().size()) <= 1) {
            pool.StartAnother(shared_from_this());
        }
        return std::make_unique<ThumbnailTask>(*this, std::move(path), thumbnails.box);
    }
    const int kind = refit.pending ? kRefit : kAhead;
    DecodeSlot& slot = kind == kRefit ? refit : ahead;
    Job job = std::move(*slot.pending);
    slot.pending.reset();
    activity = {kind, job.generation, job.path};
    return std::make_unique<DecodeTask>(*this, slot, std::move(job));
}

std::optional<Result> PictureWorker::Shared::Decode(Activity& activity, const Job& job) {
    std::unique_ptr<JpegPicture> picture;
    try {
        picture = JpegPicture::Load(job.path);
    } catch (const PictureError&) {
        // The step's own load will fail (or, if the file has come back, load afresh).
        return std::nullopt;
    }
    pool.DecodeUnlessStopping(activity, [&] { DecodeFor(*picture, job.area, job.pixel_ratio); });
    // The picture on screen has its note already.
    QString note = activity.slot == kAhead ? ReadNote(job.path) : QString();
    return Result{job.path, picture->identity(), picture->TakeDecode(), std::move(note)};
}

QImage PictureWorker::Shared::ZoomStep(const Job& job, const JpegPicture& picture) {
    try {
        // The bytes are there until the picture is decoded; a decode taken from the decode
        // ahead came without them.
        return picture.bytes().empty() ? ZoomStageFrom(job.zoom, ReadPictureFile(job.path), job.area, job.pixel_ratio)
                                       : ZoomStageFrom(job.zoom, picture.bytes(), job.area, job.pixel_ratio);
    } catch (...) {
        // The area enlarges the fit until the stage is made on its own.
        return QImage();
    }
}

PictureWorker::StepLoad PictureWorker::Shared::LoadStep(Activity& activity, const Job& job) {
    StepLoad load{job.path, nullptr, nullptr, {}, job.zoom, {}};
    try {
        auto picture = JpegPicture::Load(job.path, [&](const FileIdentity& identity) -> std::optional<JpegDecode> {
            // A decode that drew nothing (an empty area) spares nothing: the step reads it all.
            std::optional<Result> taken = TakeResult(ahead, job.path, identity, true);
            if (!taken) {
                return std::nullopt;
            }
            return std::move(taken->decode);
        });
        if (job.zoom.kind == StageRecipe::Kind::Zoom) {
            pool.DecodeUnlessStopping(activity, [&] { load.zoomStage = ZoomStep(job, *picture); });
        }
        if (picture->TookDecode()) {
            const std::lock_guard lock(pool.mutex());
            ++taken;
        } else {
            pool.DecodeUnlessStopping(activity, [&] { DecodeFor(*picture, job.area, job.pixel_ratio); });
        }
        load.picture = std::move(picture);
        // Read afresh rather than taken from the decode ahead: a note edited meanwhile shows as
        // it is now, for a few lookups.
        load.note = ReadNote(job.path);
    } catch (...) {
        load.failure = std::current_exception();
    }
    return load;
}

PictureWorker::PictureWorker(std::function<void()> finished)
    : shared_(std::make_shared<Shared>(std::move(finished))) {
    const std::lock_guard lock(shared_->pool.mutex());
    shared_->pool.Staff(shared_);
}

PictureWorker::~PictureWorker() {
    std::optional<Result> ahead;
    std::optional<Result> refit;
    std::optional<StepLoad> load;
    std::vector<Thumbnail> thumbnails;
    std::vector<Stage> stages;
    {
        std::unique_lock lock(shared_->pool.mutex());
        shared_->thumbnails.pending.clear();
        thumbnails = std::exchange(shared_->thumbnails.made, {});
        shared_->stages.pending.clear();
        stages = std::exchange(shared_->stages.made, {});
        shared_->ahead.pending.reset();
        shared_->refit.pending.reset();
        shared_->step.reset();
        ahead = std::exchange(shared_->ahead.result, std::nullopt);
        refit = std::exchange(shared_->refit.result, std::nullopt);
        load = std::exchange(shared_->step_result, std::nullopt);
        shared_->pool.Stop(lock);
    }
    // Once this returns, no worker calls back into whoever made this PictureWorker.
    shared_->pool.ForgetFinished();
}

void PictureWorker::DecodeAhead(const std::filesystem::path& path, QSize area, double pixel_ratio) {
    Shared::Ask(shared_, shared_->ahead, path, area, pixel_ratio);
}

void PictureWorker::CancelAhead() {
    shared_->Drop(shared_->ahead);
}

bool PictureWorker::TakeAhead(const std::filesystem::path& path, JpegPicture& picture) {
    return shared_->Give(shared_->ahead, path, picture);
}

bool PictureWorker::HasAheadFor(const std::filesystem::path& path) const {
    const std::lock_guard lock(shared_->pool.mutex());
    return shared_->ahead.result && shared_->ahead.result->path == path;
}

QImage PictureWorker::ReadyImageFor(const std::filesystem::path& path) const {
    const std::lock_guard lock(shared_->pool.mutex());
    const std::optional<Result>& result = shared_->ahead.result;
    if (!result || result->path != path) {
        return QImage();
    }
    return result->decode.resampled.isNull() ? result->decode.image : result->decode.resampled;
}

QString PictureWorker::ReadyNoteFor(const std::filesystem::path& path) const {
    const std::lock_guard lock(shared_->pool.mutex());
    const std::optional<Result>& result = shared_->ahead.result;
    return result && result->path == path ? result->note : QString();
}

bool PictureWorker::AheadToCome() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return shared_->ahead.pending.has_value() || shared_->UnderWay(kAhead);
}

void PictureWorker::Refit(const std::filesystem::path& path, QSize area, double pixel_ratio) {
    Shared::Ask(shared_, shared_->refit, path, area, pixel_ratio);
}

void PictureWorker::CancelRefit() {
    shared_->Drop(shared_->refit);
}

bool PictureWorker::TakeRefit(const std::filesystem::path& path, JpegPicture& picture) {
    return shared_->Give(shared_->refit, path, picture);
}

bool PictureWorker::RefitToCome() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return shared_->refit.pending.has_value() || shared_->UnderWay(kRefit);
}

void PictureWorker::LoadForStep(const std::filesystem::path& path, QSize area, double pixel_ratio,
                                const StageRecipe& zoom) {
    std::optional<StepLoad> dropped;
    {
        const std::lock_guard lock(shared_->pool.mutex());
        shared_->step = Job{++shared_->step_generation, path, area, pixel_ratio, zoom};
        dropped = std::exchange(shared_->step_result, std::nullopt);
        // A step never waits behind another file.
        if (shared_->StepMayStart()) {
            shared_->pool.StaffNow(shared_);
        }
    }
    shared_->pool.Notify();
}

std::optional<PictureWorker::StepLoad> PictureWorker::TakeStep() {
    const std::lock_guard lock(shared_->pool.mutex());
    return std::exchange(shared_->step_result, std::nullopt);
}

void PictureWorker::CancelStep() {
    std::optional<StepLoad> dropped;
    const std::lock_guard lock(shared_->pool.mutex());
    const bool stepping = shared_->step || shared_->UnderWay(kStep);
    ++shared_->step_generation;
    shared_->step.reset();
    dropped = std::exchange(shared_->step_result, std::nullopt);
    if (!stepping) {
        return;
    }
    // The step was given up because it took too long: whatever runs now may be stuck in the
    // same read, so new work must not wait for it.
    shared_->pool.GiveUpAll();
}

void PictureWorker::Thumbnails(std::vector<std::filesystem::path> paths, QSize box) {
    std::vector<Thumbnail> dropped;
    {
        const std::lock_guard lock(shared_->pool.mutex());
        ThumbnailSlot& slot = shared_->thumbnails;
        ++slot.generation;
        slot.box = box;
        slot.pending.assign(std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
        dropped = std::exchange(slot.made, {});
        shared_->pool.Staff(shared_);
    }
    shared_->pool.Notify();
}

std::vector<PictureWorker::Thumbnail> PictureWorker::TakeThumbnails() {
    const std::lock_guard lock(shared_->pool.mutex());
    return std::exchange(shared_->thumbnails.made, {});
}

void PictureWorker::CancelThumbnails() {
    std::vector<Thumbnail> dropped;
    const std::lock_guard lock(shared_->pool.mutex());
    ++shared_->thumbnails.generation;
    shared_->thumbnails.pending.clear();
    dropped = std::exchange(shared_->thumbnails.made, {});
}

bool PictureWorker::ThumbnailsToCome() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return !shared_->thumbnails.pending.empty() || shared_->ThumbnailsUnderWay() > 0;
}

void PictureWorker::MakeStages(std::vector<StageJob> jobs) {
    std::deque<StageJob> dropped;
    {
        const std::lock_guard lock(shared_->pool.mutex());
        StageSlot& slot = shared_->stages;
        // One being made already comes anyway.
        std::erase_if(jobs, [&](const StageJob& job) {
            return std::find(slot.under_way.begin(), slot.under_way.end(), std::pair(job.path, job.recipe)) !=
                   slot.under_way.end();
        });
        dropped = std::exchange(slot.pending, std::deque<StageJob>(std::make_move_iterator(jobs.begin()),
                                                                   std::make_move_iterator(jobs.end())));
        if (!slot.pending.empty()) {
            shared_->pool.Staff(shared_);
            shared_->StaffPastThumbnails();
        }
    }
    shared_->pool.Notify();
}

std::vector<PictureWorker::Stage> PictureWorker::TakeStages() {
    const std::lock_guard lock(shared_->pool.mutex());
    return std::exchange(shared_->stages.made, {});
}

void PictureWorker::CancelStages() {
    std::deque<StageJob> pending;
    std::vector<Stage> made;
    const std::lock_guard lock(shared_->pool.mutex());
    ++shared_->stages.generation;
    pending = std::exchange(shared_->stages.pending, {});
    made = std::exchange(shared_->stages.made, {});
}

bool PictureWorker::StagesToCome() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return !shared_->stages.pending.empty() || shared_->UnderWay(kStages);
}

void PictureWorker::SetWhenBusy(WhenBusy when_busy) {
    const std::lock_guard lock(shared_->pool.mutex());
    shared_->when_busy = when_busy;
}

std::uint64_t PictureWorker::TakenCount() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return shared_->taken;
}

int PictureWorker::WorkerCount() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return shared_->pool.workers();
}

bool PictureWorker::Busy() const {
    const std::lock_guard lock(shared_->pool.mutex());
    return !shared_->pool.busy().empty();
}
