#include "picture/worker/scheduler.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

/// The kinds of job, each with its slot, in the order a free worker serves them.
enum Kind : int { kStep, kStages, kRefit, kAhead, kThumbnail };

/// Thumbnails may keep two workers busy: an overview of a big show fills in twice as fast on
/// two cores, and a step still finds a worker of its own (StepAsked staffs one).
constexpr int kThumbnailWorkers = 2;

}  // namespace

WorkerScheduler::WorkerScheduler(std::function<void()> finished)
    : pool(std::move(finished)),
      ahead(pool, kAhead),
      step(pool, kStep, ahead),
      stages(pool, kStages),
      // The picture on screen has its note already.
      refit(pool, kRefit, false),
      thumbnails(pool, kThumbnail) {}

void WorkerScheduler::StartFirst() {
    pool.Staff(shared_from_this());
}

void WorkerScheduler::StepAsked() {
    if (StepMayStart()) {
        pool.StaffNow(shared_from_this());
    }
}

void WorkerScheduler::StepGivenUp() {
    pool.GiveUpAll();
}

void WorkerScheduler::WorkAsked() {
    pool.Staff(shared_from_this());
    StaffPastThumbnails();
}

void WorkerScheduler::ThumbnailsAsked() {
    pool.Staff(shared_from_this());
}

bool WorkerScheduler::StepMayStart() const {
    return step.HasAsked() &&
           (when_busy_ == PictureWorker::WhenBusy::DecodeHere || !ahead.UnderWayOn(step.asked()->path));
}

bool WorkerScheduler::ThumbnailMayStart() const {
    return thumbnails.HasAsked() && thumbnails.UnderWay() < kThumbnailWorkers;
}

void WorkerScheduler::StaffPastThumbnails() {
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

bool WorkerScheduler::HasWork() const {
    return StepMayStart() || stages.HasAsked() || refit.HasAsked() || ahead.HasAsked() || ThumbnailMayStart();
}

std::unique_ptr<WorkerPool::Task> WorkerScheduler::Next(Activity& activity) {
    if (StepMayStart()) {
        // The step decodes the file itself if it must; a decode of it still to come would
        // only repeat that.
        ahead.ForgetAskedFor(step.asked()->path);
        return step.Begin(activity);
    }
    if (stages.HasAsked()) {
        return stages.Begin(activity);
    }
    if (refit.HasAsked()) {
        return refit.Begin(activity);
    }
    if (ahead.HasAsked()) {
        return ahead.Begin(activity);
    }
    std::unique_ptr<WorkerPool::Task> task = thumbnails.Begin(activity);
    // The second worker joins once the first is at it; the worker taking this one is not
    // counted busy yet.
    if (ThumbnailMayStart() && thumbnails.UnderWay() + 1 < kThumbnailWorkers &&
        pool.workers() - static_cast<int>(pool.busy().size()) <= 1) {
        pool.StartAnother(shared_from_this());
    }
    return task;
}
