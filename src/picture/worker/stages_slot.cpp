/*
 * Makes the reveal's stages on workers and tracks each stage under way by its path and recipe in
 * making_. Begin records the pair and hands the job to a StageTask, and Publish always calls Ended
 * first. Calling Ended first means even unwanted work leaves making_ before the generation check.
 */
#include "picture/worker/stages_slot.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "picture/worker/area_decode.h"

namespace {

/// One stage, on the worker that makes it.
class StageTask final : public WorkerPool::Task {
public:
    StageTask(StagesSlot& slot, PictureWorker::StageJob job) : slot_(slot), job_(std::move(job)) {}
    void Do(Activity& activity) override {
        QImage image;
        // When the pool is stopping the decode is skipped, and the published stage carries a null
        // image.
        slot_.pool().DecodeUnlessStopping(activity, [&] {
            image = StageForArea(job_.path, job_.recipe, job_.area, job_.pixel_ratio, job_.fitted);
        });
        stage_ = PictureWorker::Stage{job_.path, job_.recipe, std::move(image)};
    }
    bool Publish(const Activity& activity) override {
        // If Ended came after an unwanted Publish, the pair would stay in making_, and Ask would
        // filter that stage out of every later request.
        slot_.Ended(job_.path, job_.recipe);
        return slot_.Publish(activity, stage_);
    }

private:
    StagesSlot& slot_;
    PictureWorker::StageJob job_;
    std::optional<PictureWorker::Stage> stage_;
};

}  // namespace

std::deque<PictureWorker::StageJob> StagesSlot::Ask(std::vector<PictureWorker::StageJob> jobs) {
    // Example: if making_ holds (a, zoom) and Ask gets (a, zoom) and (b, fit), only (b, fit) is
    // queued.
    std::erase_if(jobs, [&](const PictureWorker::StageJob& job) {
        return std::find(making_.begin(), making_.end(), std::pair(job.path, job.recipe)) != making_.end();
    });
    return ReplaceAsked(std::deque<PictureWorker::StageJob>(std::make_move_iterator(jobs.begin()),
                                                            std::make_move_iterator(jobs.end())));
}

std::unique_ptr<WorkerPool::Task> StagesSlot::Begin(Activity& activity) {
    PictureWorker::StageJob job = TakeNext(activity);
    making_.emplace_back(job.path, job.recipe);
    return std::make_unique<StageTask>(*this, std::move(job));
}

void StagesSlot::Ended(const std::filesystem::path& path, const StageRecipe& recipe) {
    // Erases a single entry, matching the one entry that Begin added for this task.
    const auto mine = std::find(making_.begin(), making_.end(), std::pair(path, recipe));
    if (mine != making_.end()) {
        making_.erase(mine);
    }
}
