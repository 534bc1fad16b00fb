#pragma once

#include <functional>
#include <memory>

#include "picture/picture_worker.h"
#include "picture/worker/ahead_slot.h"
#include "picture/worker/decode_slot.h"
#include "picture/worker/stages_slot.h"
#include "picture/worker/step_slot.h"
#include "picture/worker/thumbnails_slot.h"
#include "picture/worker/worker_pool.h"

/// Who takes what: the worker's slots over its pool of threads. A free worker serves the
/// step's load first, then the reveal's stages (a click may wait for one), the refit, the
/// decode ahead and last the overview's thumbnails, of which at most two are made at a time
/// so that a step always finds a thread of its own.
///
/// Everything the workers touch: held by the PictureWorker and by each worker, so that a
/// worker that outlives the PictureWorker (stuck in a read at exit) still finds it. All of it
/// is guarded by the pool's mutex; "lock held" below means it.
class WorkerScheduler final : public WorkerPool::Jobs, public std::enable_shared_from_this<WorkerScheduler> {
public:
    /// `finished` as for the pool.
    explicit WorkerScheduler(std::function<void()> finished);

    WorkerPool pool;
    AheadSlot ahead;
    StepSlot step;
    StagesSlot stages;
    DecodeSlot refit;
    ThumbnailsSlot thumbnails;

    /// Lock held: starts the first worker.
    void StartFirst();
    /// Lock held: a step was just asked; it never waits behind another file.
    void StepAsked();
    /// Lock held: the step was given up because it took too long; whatever runs now may be
    /// stuck in the same read, so new work must not wait for it.
    void StepGivenUp();
    /// Lock held: stages, a refit or a decode ahead were just asked.
    void WorkAsked();
    /// Lock held: thumbnails were just asked.
    void ThumbnailsAsked();
    /// Lock held: what a step does while the file it asks for is still being decoded ahead.
    void SetWhenBusy(PictureWorker::WhenBusy when_busy) { when_busy_ = when_busy; }

    [[nodiscard]] bool HasWork() const override;
    [[nodiscard]] std::unique_ptr<WorkerPool::Task> Next(Activity& activity) override;

private:
    [[nodiscard]] bool StepMayStart() const;
    [[nodiscard]] bool ThumbnailMayStart() const;
    /// A worker of its own for work just asked when every worker is busy making thumbnails (or
    /// with work given up): they come after it, and never keep it waiting.
    void StaffPastThumbnails();

    PictureWorker::WhenBusy when_busy_ = PictureWorker::WhenBusy::Wait;
};
