#pragma once

#include <filesystem>

#include <QSize>

#include "picture/picture_worker.h"
#include "picture/stage_recipe.h"
#include "picture/worker/ahead_slot.h"
#include "picture/worker/worker_pool.h"

/// A step's picture to load, for the area as it is now, and the zoom's stage it comes covered
/// by (none when `zoom` is no zoom).
struct StepJob {
    std::filesystem::path path;
    QSize area;
    double pixel_ratio = 1.0;
    StageRecipe zoom;
};

/// Loads the picture of `job` on the worker doing `activity` of `pool`: with the decode
/// `ahead` made for it when that is of the version now there (only its first bytes are read
/// then), else the whole file decoded for the area; its zoom's stage from the same bytes, and
/// its note read afresh. What the load threw is kept in the outcome.
[[nodiscard]] PictureWorker::StepLoad LoadStep(WorkerPool& pool, Activity& activity, const StepJob& job,
                                               AheadSlot& ahead);
