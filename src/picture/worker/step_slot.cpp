/*
 * Turns the asked step into a StepTask that carries the AheadSlot, so that LoadStep on the worker
 * can take a decode made ahead.
 */
#include "picture/worker/step_slot.h"

#include <utility>

namespace {

/// A step's load, on the worker that does it.
class StepTask final : public WorkerPool::Task {
public:
    StepTask(StepSlot& slot, AheadSlot& ahead, StepJob job) : slot_(slot), ahead_(ahead), job_(std::move(job)) {}
    // LoadStep catches what the load throws, so load_ is set once Do returns.
    void Do(Activity& activity) override { load_ = LoadStep(slot_.pool(), activity, job_, ahead_); }
    bool Publish(const Activity& activity) override { return slot_.Publish(activity, load_); }

private:
    StepSlot& slot_;
    AheadSlot& ahead_;
    StepJob job_;
    std::optional<PictureWorker::StepLoad> load_;
};

}  // namespace

std::unique_ptr<WorkerPool::Task> StepSlot::Begin(Activity& activity) {
    return std::make_unique<StepTask>(*this, ahead_, TakeNext(activity));
}
