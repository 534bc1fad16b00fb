/*
 * Each call forwards to a WorkerScheduler shared with the workers. A request changes one slot
 * under the pool's mutex and then wakes the workers, and a query reads a slot under the same
 * mutex. Each change returns what it dropped, and the helpers below keep that value alive until
 * the mutex is let go, so old jobs and results are freed without holding it. The constructor
 * starts the first worker, and the destructor gives up every slot before stopping the pool.
 */
#include "picture/picture_worker.h"

#include <mutex>
#include <utility>

#include "picture/worker/scheduler.h"

namespace {

/// Makes `change` (which returns what it dropped) under the lock, and frees what it dropped
/// once the lock is let go.
template <typename Change>
void Locked(WorkerScheduler& s, Change change) {
    std::unique_lock lock(s.pool.mutex());
    auto dropped = change();
    // Unlocking by hand is needed: `dropped` was declared after `lock`, so it is destroyed first,
    // and without this unlock it would be freed while the mutex is still held.
    lock.unlock();
}

/// As Locked, for a change that asks for work: then wakes the workers.
template <typename Change>
void Ask(WorkerScheduler& s, Change change) {
    Locked(s, std::move(change));
    // Locked has already let the mutex go, so a woken worker does not have to wait for it here.
    s.pool.Notify();
}

/// What `query` reads of the slots, under the lock.
template <typename Query>
auto Read(const WorkerScheduler& s, Query query) {
    const std::lock_guard lock(s.pool.mutex());
    return query();
}

}  // namespace

PictureWorker::PictureWorker(std::function<void()> finished)
    : scheduler_(std::make_shared<WorkerScheduler>(std::move(finished))) {
    // StartFirst runs under the pool's mutex, as every other change to the scheduler does.
    const std::lock_guard lock(scheduler_->pool.mutex());
    scheduler_->StartFirst();
}

PictureWorker::~PictureWorker() {
    WorkerScheduler& s = *scheduler_;
    // Declared outside the locked block so that what each slot drops is freed only after the
    // lock's scope has ended.
    StepSlot::Dropped step;
    StagesSlot::Dropped stages;
    DecodeSlot::Dropped refit;
    DecodeSlot::Dropped ahead;
    ThumbnailsSlot::Dropped thumbnails;
    {
        std::unique_lock lock(s.pool.mutex());
        // Every slot is given up before Stop, so no worker that wakes during the stop finds work
        // still asked.
        thumbnails = s.thumbnails.GiveUp();
        stages = s.stages.GiveUp();
        ahead = s.ahead.GiveUp();
        refit = s.refit.GiveUp();
        step = s.step.GiveUp();
        // Stop is handed the held lock; according to the header it waits only for a decode under
        // way, never for a read.
        s.pool.Stop(lock);
    }
    // Once this returns, no worker calls back into whoever made this PictureWorker.
    s.pool.ForgetFinished();
}

void PictureWorker::DecodeAhead(const std::filesystem::path& path, QSize area, double pixel_ratio) {
    WorkerScheduler& s = *scheduler_;
    Ask(s, [&] {
        DecodeSlot::Dropped dropped = s.ahead.AskAnew(WholeDecodeJob{path, area, pixel_ratio});
        // Runs inside the same locked change as AskAnew, so the scheduler never sees the new job
        // without this notice.
        s.WorkAsked();
        return dropped;
    });
}

void PictureWorker::CancelAhead() {
    WorkerScheduler& s = *scheduler_;
    Locked(s, [&] { return s.ahead.GiveUp(); });
}

bool PictureWorker::TakeAhead(const std::filesystem::path& path, JpegPicture& picture) {
    return scheduler_->ahead.Give(path, picture);
}

bool PictureWorker::HasAheadFor(const std::filesystem::path& path) const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.ahead.HasFor(path); });
}

QImage PictureWorker::ReadyImageFor(const std::filesystem::path& path) const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.ahead.ImageFor(path); });
}

QString PictureWorker::ReadyNoteFor(const std::filesystem::path& path) const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.ahead.NoteFor(path); });
}

bool PictureWorker::AheadToCome() const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.ahead.ToCome(); });
}

void PictureWorker::Refit(const std::filesystem::path& path, QSize area, double pixel_ratio) {
    WorkerScheduler& s = *scheduler_;
    Ask(s, [&] {
        DecodeSlot::Dropped dropped = s.refit.AskAnew(WholeDecodeJob{path, area, pixel_ratio});
        s.WorkAsked();
        return dropped;
    });
}

void PictureWorker::CancelRefit() {
    WorkerScheduler& s = *scheduler_;
    Locked(s, [&] { return s.refit.GiveUp(); });
}

bool PictureWorker::TakeRefit(const std::filesystem::path& path, JpegPicture& picture) {
    return scheduler_->refit.Give(path, picture);
}

bool PictureWorker::RefitToCome() const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.refit.ToCome(); });
}

void PictureWorker::LoadForStep(const std::filesystem::path& path, QSize area, double pixel_ratio,
                                const StageRecipe& zoom) {
    WorkerScheduler& s = *scheduler_;
    Ask(s, [&] {
        StepSlot::Dropped dropped = s.step.AskAnew(StepJob{path, area, pixel_ratio, zoom});
        s.StepAsked();
        return dropped;
    });
}

std::optional<PictureWorker::StepLoad> PictureWorker::TakeStep() {
    WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.step.Take(); });
}

void PictureWorker::CancelStep() {
    WorkerScheduler& s = *scheduler_;
    Locked(s, [&] {
        // Read before GiveUp, so that StepGivenUp is called only when the step being dropped was
        // still to come.
        const bool stepping = s.step.ToCome();
        StepSlot::Dropped dropped = s.step.GiveUp();
        if (stepping) {
            s.StepGivenUp();
        }
        return dropped;
    });
}

void PictureWorker::SetWhenBusy(WhenBusy when_busy) {
    WorkerScheduler& s = *scheduler_;
    const std::lock_guard lock(s.pool.mutex());
    s.SetWhenBusy(when_busy);
}

void PictureWorker::Thumbnails(std::vector<std::filesystem::path> paths, QSize box) {
    WorkerScheduler& s = *scheduler_;
    Ask(s, [&] {
        ThumbnailsSlot::Dropped dropped = s.thumbnails.Ask(std::move(paths), box);
        s.ThumbnailsAsked();
        return dropped;
    });
}

std::vector<PictureWorker::Thumbnail> PictureWorker::TakeThumbnails() {
    WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.thumbnails.Take(); });
}

void PictureWorker::CancelThumbnails() {
    WorkerScheduler& s = *scheduler_;
    Locked(s, [&] { return s.thumbnails.GiveUp(); });
}

bool PictureWorker::ThumbnailsToCome() const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.thumbnails.ToCome(); });
}

void PictureWorker::MakeStages(std::vector<StageJob> jobs) {
    WorkerScheduler& s = *scheduler_;
    Ask(s, [&] {
        std::deque<StageJob> dropped = s.stages.Ask(std::move(jobs));
        // WorkAsked is called only when the slot holds asked stages after the Ask, but Ask's
        // Notify still follows either way.
        if (s.stages.HasAsked()) {
            s.WorkAsked();
        }
        return dropped;
    });
}

std::vector<PictureWorker::Stage> PictureWorker::TakeStages() {
    WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.stages.Take(); });
}

void PictureWorker::CancelStages() {
    WorkerScheduler& s = *scheduler_;
    Locked(s, [&] { return s.stages.GiveUp(); });
}

bool PictureWorker::StagesToCome() const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.stages.ToCome(); });
}

std::uint64_t PictureWorker::TakenCount() const {
    const WorkerScheduler& s = *scheduler_;
    // Sums the hand-overs counted by the ahead and refit slots; stages, steps and thumbnails are
    // not counted.
    return Read(s, [&] { return s.ahead.given() + s.refit.given(); });
}

int PictureWorker::WorkerCount() const {
    const WorkerScheduler& s = *scheduler_;
    return Read(s, [&] { return s.pool.workers(); });
}

bool PictureWorker::Busy() const {
    const WorkerScheduler& s = *scheduler_;
    // True when the pool's set of busy workers is not empty at the moment the lock is held.
    return Read(s, [&] { return !s.pool.busy().empty(); });
}
