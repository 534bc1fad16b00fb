#pragma once

#include <memory>
#include <optional>

#include "picture/picture_worker.h"
#include "picture/worker/ahead_slot.h"
#include "picture/worker/job_slot.h"
#include "picture/worker/step_load.h"
#include "picture/worker/worker_pool.h"

/// The step's load: one at a time, the one asked last; its outcome is taken once. The step
/// takes the decode made ahead for its file from `ahead`.
class StepSlot : public JobSlot<std::optional<StepJob>, std::optional<PictureWorker::StepLoad>> {
public:
    StepSlot(WorkerPool& pool, int kind, AheadSlot& ahead) : JobSlot(pool, kind), ahead_(ahead) {}

    /// Lock held: takes the step asked and gives it to a worker.
    [[nodiscard]] std::unique_ptr<WorkerPool::Task> Begin(Activity& activity);

private:
    AheadSlot& ahead_;
};
