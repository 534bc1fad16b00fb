#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "picture/picture_worker.h"
#include "picture/stage_recipe.h"
#include "picture/worker/job_slot.h"
#include "picture/worker/worker_pool.h"

/// The reveal's stages made ahead: a queue made in order, and those made kept until taken.
class StagesSlot : public JobSlot<std::deque<PictureWorker::StageJob>, std::vector<PictureWorker::Stage>> {
public:
    StagesSlot(WorkerPool& pool, int kind) : JobSlot(pool, kind) {}

    /// Lock held: asks `jobs`, in that order, in place of those not begun; one being made
    /// already comes anyway and is not asked again. Returns those replaced.
    std::deque<PictureWorker::StageJob> Ask(std::vector<PictureWorker::StageJob> jobs);
    /// Lock held: takes the next stage asked and gives it to a worker.
    [[nodiscard]] std::unique_ptr<WorkerPool::Task> Begin(Activity& activity);
    /// Lock held: the stage of `path` and `recipe` is made no longer.
    void Ended(const std::filesystem::path& path, const StageRecipe& recipe);

private:
    /// The stages being made now, by path and recipe, whether still wanted or not.
    std::vector<std::pair<std::filesystem::path, StageRecipe>> making_;
};
