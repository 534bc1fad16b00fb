#include "run/decode_ahead.h"

#include <chrono>
#include <utility>

#include "picture/picture_worker.h"
#include "run/on_screen.h"
#include "show/step_plan.h"
#include "windows/guarded.h"
#include "windows/picture_view.h"

DecodeAhead::DecodeAhead(PictureWorker& worker, OnScreen& screen, const PictureView& area, const Show& show,
                         std::function<bool()> stepOut, QObject* parent)
    : QObject(parent), worker_(worker), screen_(screen), area_(area), show_(show), stepOut_(std::move(stepOut)) {
    connect(&screen_, &OnScreen::needsDecode, this, [this] { Guarded([this] { RefitShown(); }); });
    // One request at the end of a burst of changes.
    areaSettling_.setSingleShot(true);
    areaSettling_.setInterval(std::chrono::milliseconds(100));
    connect(&areaSettling_, &QTimer::timeout, this, [this] { Guarded([this] { FollowArea(); }); });
    connect(&area_, &PictureView::areaChanged, &areaSettling_, qOverload<>(&QTimer::start));
}

void DecodeAhead::Schedule() {
    // A little after the step's own paint, so that the worker competes for a processor
    // neither with that paint nor with the display server drawing it (started at once, it
    // made a click on the X server about three times as slow on two busy cores). A step
    // that comes sooner decodes for itself, as fast as the worker would.
    QTimer::singleShot(std::chrono::milliseconds(20), this, [this] { Guarded([this] { Start(); }); });
}

void DecodeAhead::Start() {
    // A larger decode of the picture on screen goes first, and the pending step's own load
    // (or the one begun at a press); their ends start this again.
    if (refitPending_ || stepOut_()) return;
    const std::filesystem::path* next = area_.isVisible() ? NextPicturePath(show_) : nullptr;
    if (next != nullptr) {
        askedArea_ = area_.PaintArea();
        askedRatio_ = area_.devicePixelRatioF();
        worker_.DecodeAhead(*next, askedArea_, askedRatio_);
    } else {
        worker_.CancelAhead();
    }
}

void DecodeAhead::FollowArea() {
    if (area_.PaintArea() == askedArea_ && area_.devicePixelRatioF() == askedRatio_) return;
    Start();
}

void DecodeAhead::Settle() {
    if (!areaSettling_.isActive()) return;
    areaSettling_.stop();
    FollowArea();
}

void DecodeAhead::Shown(const std::filesystem::path& path) {
    // A refit of the picture that leaves would only hold its pixels in the worker's slot.
    if (std::exchange(refitPending_, false)) worker_.CancelRefit();
    shownPath_ = path;
}

void DecodeAhead::RefitShown() {
    if (shownPath_.empty()) {
        screen_.AdoptDecode(worker_, shownPath_);
        return;
    }
    refitPending_ = true;
    worker_.Refit(shownPath_, area_.PaintArea(), area_.devicePixelRatioF());
}

void DecodeAhead::WorkerNews() {
    // The news may be of another job (the step's, the next picture's).
    if (!refitPending_ || worker_.RefitToCome()) return;
    refitPending_ = false;
    // Without a decode of this very file (it changed or went), the area decodes its own bytes.
    screen_.AdoptDecode(worker_, shownPath_);
    // The next picture waited for the refit: the click after a resize needs both.
    Start();
}
