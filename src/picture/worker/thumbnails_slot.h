#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include <QSize>

#include "picture/picture_worker.h"
#include "picture/worker/job_slot.h"
#include "picture/worker/worker_pool.h"

/// A picture to make small, fitted into `box` (device pixels).
struct ThumbnailJob {
    std::filesystem::path path;
    QSize box;
};

/// The overview's thumbnails: a queue made in order, and those made kept until taken.
class ThumbnailsSlot : public JobSlot<std::deque<ThumbnailJob>, std::vector<PictureWorker::Thumbnail>> {
public:
    ThumbnailsSlot(WorkerPool& pool, int kind) : JobSlot(pool, kind) {}

    /// Lock held: asks a thumbnail of each of `paths`, in that order, in place of everything
    /// asked before.
    [[nodiscard]] Dropped Ask(std::vector<std::filesystem::path> paths, QSize box);
    /// Lock held: takes the next thumbnail asked and gives it to a worker.
    [[nodiscard]] std::unique_ptr<WorkerPool::Task> Begin(Activity& activity);
};
