#include "run/show_runner.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include <QtGlobal>

#include "picture/card.h"
#include "picture/jpeg_picture.h"
#include "picture/step_timing.h"
#include "run/decode_ahead.h"
#include "run/shown_picture.h"
#include "show/step_plan.h"
#include "show/stepper.h"
#include "windows/guarded.h"

ShowRunner::ShowRunner(OnScreen& screen, const PictureView& area)
    : screen_(screen),
      area_(area),
      // Told on the worker; the news is handled on this object's thread. Posted by name, so
      // that nothing the worker makes is read here (the event is Qt's own).
      worker_([this] { QMetaObject::invokeMethod(this, "OnWorkerNews", Qt::QueuedConnection); }) {
    ahead_ = new DecodeAhead(
        worker_, screen_, area_, show_, [this] { return pendingStep_ || earlyLoad_; }, this);
}

ShowRunner::~ShowRunner() = default;

void ShowRunner::StepForward() {
    ahead_->Settle();
    Forward();
}

void ShowRunner::Forward() {
    // A press while the step before is still being read skips nothing.
    DropStaleStep();
    if (pendingStep_) return;
    // A new start is shown to the room, even if the last show was left blank.
    if (show_.ShowRunning && show_.SlidePos == -1) Unblank();
    // The click of a press that planned this very step takes its plan; any other step, a new
    // show or a rescan since would have let that load go or moved the show off it.
    if (earlyLoad_ && earlyLoad_->step.pos == show_.SlidePos && show_.ShowRunning) {
        const PlannedStep pressed = earlyLoad_->step;
        return Step(pressed);
    }
    Step(Planned(PlanForward(show_), true));
}

void ShowRunner::Backward() {
    DropStaleStep();
    if (pendingStep_) return;
    Step(Planned(PlanBack(show_), false));
}

void ShowRunner::JumpTo(std::int32_t step) {
    // The same rule as every step: one being read is never overtaken.
    DropStaleStep();
    if (pendingStep_) return;
    const StepPlan plan = PlanJump(show_, step);
    if (plan.kind == StepPlan::Kind::Nothing) return;
    ahead_->Settle();
    Step(Planned(plan, true, step));
}

void ShowRunner::AskThumbnails(const std::vector<std::filesystem::path>& paths, QSize box) {
    std::vector<std::filesystem::path> missing;
    for (const std::filesystem::path& path : paths) {
        const auto made = thumbnails_.find(path);
        if (made != thumbnails_.end()) emit thumbnailArrived(path, made->second.image);
        // One made for a smaller box would only be blown up: it stands in until it is made
        // again. One made larger is drawn smaller, never made again.
        const bool covers = made != thumbnails_.end() && made->second.box.width() >= box.width() &&
                            made->second.box.height() >= box.height();
        if (!covers && std::find(missing.begin(), missing.end(), path) == missing.end()) missing.push_back(path);
    }
    if (missing.empty()) {
        worker_.CancelThumbnails();
        return;
    }
    thumbnailBox_ = box;
    worker_.Thumbnails(std::move(missing), box);
}

ShowRunner::PlannedStep ShowRunner::Planned(const StepPlan& plan, bool forward, std::int32_t jump) const {
    return {plan, forward, jump, show_.SlidePos, plan.picture != nullptr ? *plan.picture : std::filesystem::path()};
}

void ShowRunner::Step(const PlannedStep& step) {
    if (step.plan.picture != nullptr) return BeginStep(step);
    RunStep(step);
}

void ShowRunner::BeginStep(const PlannedStep& step) {
    pendingStep_ = step;
    StepMark("asked");
    const std::optional<EarlyLoad> early = std::exchange(earlyLoad_, std::nullopt);
    if (early && early->step.Same(step) && early->area == area_.PaintArea() &&
        early->ratio == area_.devicePixelRatioF()) {
        // Asked for at the press: the step runs now if its load is in, else when it comes.
        CompleteStepIfLoaded();
        return;
    }
    worker_.LoadForStep(step.path, area_.PaintArea(), area_.devicePixelRatioF(), StageWithStep(step.plan));
}

StageRecipe ShowRunner::StageWithStep(const StepPlan& plan) const {
    return covers_.withStep ? covers_.withStep(plan) : StageRecipe();
}

OnScreen::StagedCover ShowRunner::CoverDrawn(const std::filesystem::path& path, const StageRecipe& recipe,
                                             QImage made) {
    return covers_.drawn ? covers_.drawn(drawing_, path, recipe, std::move(made)) : OnScreen::StagedCover();
}

void ShowRunner::PressAhead() {
    DropPressAhead();
    // A press while a step is being read does not step.
    DropStaleStep();
    if (pendingStep_) return;
    // As the click would: the step is read for the area as it is now.
    ahead_->Settle();
    const PlannedStep step = Planned(PlanForward(show_), true);
    if (step.plan.picture == nullptr) return;
    earlyLoad_ = EarlyLoad{step, area_.PaintArea(), area_.devicePixelRatioF()};
    worker_.LoadForStep(step.path, earlyLoad_->area, earlyLoad_->ratio, StageWithStep(step.plan));
}

void ShowRunner::DropPressAhead() {
    if (!std::exchange(earlyLoad_, std::nullopt)) return;
    // What was read at the press says nothing of the file at a later click; the decode made
    // ahead went into that load, so it is made again.
    worker_.CancelStep();
    ahead_->Schedule();
}

void ShowRunner::DropStaleStep() {
    if (!pendingStep_) return;
    if (show_.ShowRunning && show_.SlidePos == pendingStep_->pos) return;
    pendingStep_.reset();
    worker_.CancelStep();
}

void ShowRunner::RunStep(const PlannedStep& step) {
    drawing_ = step.plan.pos - 1;
    if (step.jump >= 0) {
        // Straight there: a failed jump, like a failed forward step, leaves back to what was
        // on screen.
        TakeStep(show_, step.plan, true, *this);
    } else if (step.forward) {
        const bool starting = show_.ShowRunning && show_.SlidePos == -1;
        TakeStep(show_, step.plan, true, *this);
        if (starting && show_.SlidePos == 0) {
            emit started();
        } else if (!show_.ShowRunning) {
            emit ended();
        }
    } else {
        TakeStep(show_, step.plan, false, *this);
    }
    // The area painted its picture before the stepper moved on; the count and the next
    // step are known only now.
    emit changed();
    // The step changes which picture the next forward step loads.
    ahead_->Schedule();
}

void ShowRunner::CompleteStepIfLoaded() {
    if (!pendingStep_) return;
    std::optional<PictureWorker::StepLoad> load = worker_.TakeStep();
    if (!load) return;
    DropStaleStep();
    if (pendingStep_ && load->path == pendingStep_->path) {
        const PlannedStep step = *std::exchange(pendingStep_, std::nullopt);
        StepMark("loaded");
        stepLoad_ = std::move(load);
        RunStep(step);
        stepLoad_.reset();
    }
}

void ShowRunner::OnWorkerNews() {
    Guarded([this] {
        // A load started at a press waits for its click.
        CompleteStepIfLoaded();
        emit news();
        ahead_->WorkerNews();
        // Last: the overview is for the host, after whatever the room sees.
        for (PictureWorker::Thumbnail& made : worker_.TakeThumbnails()) {
            thumbnails_[made.path] = {made.image, thumbnailBox_};
            emit thumbnailArrived(made.path, made.image);
        }
    });
}

bool ShowRunner::Unblank() {
    if (screen_.blank() == PictureView::Blank::None) return false;
    screen_.SetBlank(PictureView::Blank::None);
    return true;
}

void ShowRunner::ToggleBlank(PictureView::Blank blank) {
    // Another blank key switches to its colour; the same one again shows the picture.
    screen_.SetBlank(screen_.blank() == blank ? PictureView::Blank::None : blank);
}

void ShowRunner::ShowChanged() {
    DropStaleStep();
    // A rescan may have changed any file: its thumbnails are made again when asked.
    worker_.CancelThumbnails();
    thumbnails_.clear();
    emit changed();
}

void ShowRunner::Stop() {
    pendingStep_.reset();
    earlyLoad_.reset();
    worker_.CancelStep();
    worker_.CancelRefit();
    worker_.CancelAhead();
    worker_.CancelThumbnails();
    worker_.CancelStages();
}

void ShowRunner::DrawCard(const std::u16string& text) {
    screen_.SetPicture(nullptr);
    ahead_->Shown({});
    shownNote_.clear();
    // Made at the area's logical size, in device pixels on a HiDPI screen.
    const QImage card =
        MakeCard(area_.width(), area_.height(), QString::fromStdU16String(text), area_.devicePixelRatioF());
    OnScreen::StagedCover cover = CoverDrawn({});
    screen_.SetPicture(MakeShownImage(card), std::move(cover));
}

void ShowRunner::LoadPicture(const std::filesystem::path& path) {
    // The old picture goes first, so that two are never held at once; a failed load would
    // empty the area anyway.
    screen_.SetPicture(nullptr);
    ahead_->Shown({});
    shownNote_.clear();
    if (!stepLoad_ || stepLoad_->path != path) {
        // Every step's file is read on the worker (BeginStep): reading it here would freeze
        // the windows on a slow or hung file.
        qCritical("Sorimbel: a step's picture was asked for without the worker's read of it");
        throw std::logic_error("a step's picture was not read on the worker");
    }
    PictureWorker::StepLoad load = std::move(*std::exchange(stepLoad_, std::nullopt));
    if (load.failure) std::rethrow_exception(load.failure);
    std::unique_ptr<ShownPicture> picture = MakeShownJpeg(std::move(load.picture));
    ahead_->Shown(path);
    shownNote_ = std::move(load.note);
    // Set with the picture: a picture that starts covered is never painted whole first.
    OnScreen::StagedCover cover = CoverDrawn(path, load.zoom, std::move(load.zoomStage));
    screen_.SetPicture(std::move(picture), std::move(cover));
    screen_.PaintNow();
}

void ShowRunner::ClearPicture() {
    screen_.SetPicture(nullptr);
    ahead_->Shown({});
    shownNote_.clear();
    (void)CoverDrawn({});
}

void ShowRunner::ShowSettings() {
    emit settingsWanted();
}
