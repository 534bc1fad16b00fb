#include "quiz/reveal_control.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QPainter>
#include <QTimer>

#include "picture/fit.h"
#include "picture/reveal_stages.h"
#include "quiz/reveal_names.h"
#include "run/on_screen.h"
#include "show/step_plan.h"
#include "windows/guarded.h"
#include "windows/picture_view.h"

namespace {

const QColor kHidden(0, 0, 0, 150);
const QColor kShownEdge(255, 210, 0);
// How long after a stage is shown the worker starts on the next ones.
constexpr std::chrono::milliseconds kAfterPaint(20);

}  // namespace

RevealControl::RevealControl(OnScreen& screen, const PictureView& area, const Show& show, PictureWorker& worker,
                             QObject* parent)
    : QObject(parent), screen_(screen), area_(area), show_(show), worker_(worker) {
    // A zoom enlarged from the fit (after a resize, or a click that came before the worker)
    // is made sharp at the new size.
    connect(&screen_, &OnScreen::stageWanted, this, [this] { Guarded([this] { AskAhead(); }); });
    connect(&area_, &PictureView::areaChanged, this, [this] {
        // Stages made for the old size would never be used.
        made_.clear();
        QTimer::singleShot(0, this, [this] { Guarded([this] { AskAhead(); }); });
    });
}

void RevealControl::SetWay(RevealWay way) {
    if (way == way_) return;
    way_ = way;
    nextReveal_.reset();
    if (reveal_ && reveal_->stage == 1) {
        // Not yet seen past its first stage: the host may still change how it goes.
        reveal_ = StartReveal(way_, random_);
        Apply();
    } else {
        AskAhead();
    }
    emit changed();
}

void RevealControl::SetRound(bool on) {
    if (on == round_) return;
    round_ = on;
    AskAhead();
    emit changed();
}

void RevealControl::Toggle() {
    if (shownPath_.empty()) return;
    if (reveal_ && !reveal_->Whole()) {
        reveal_->stage = RevealStages(reveal_->way);
    } else {
        reveal_ = StartReveal(way_, random_);
    }
    Apply();
    emit changed();
}

void RevealControl::SetPoint(QPointF point) {
    const double x = std::clamp(point.x(), 0.0, 1.0);
    const double y = std::clamp(point.y(), 0.0, 1.0);
    if (reveal_ && !reveal_->Whole()) {
        // The pane shows this picture whole: its point holds until the room has seen more.
        if (reveal_->way != RevealWay::Zoom || reveal_->stage != 1) return;
        reveal_->pointX = x;
        reveal_->pointY = y;
        Apply();
        emit changed();
        return;
    }
    // The pane shows the next picture: when it comes covered, the room first sees that point.
    const std::filesystem::path next = NextCovered();
    if (next.empty() || way_ != RevealWay::Zoom) return;
    if (!nextReveal_ || nextPath_ != next || nextReveal_->way != way_) {
        nextReveal_ = StartReveal(way_, random_);
        nextPath_ = next;
    }
    nextReveal_->pointX = x;
    nextReveal_->pointY = y;
    AskAhead();
}

QString RevealControl::StageName() const {
    if (!reveal_) return {};
    return QStringLiteral("%1 %2 / %3")
        .arg(RevealWayName(reveal_->way))
        .arg(reveal_->stage)
        .arg(RevealStages(reveal_->way));
}

QImage RevealControl::HostImage(QSize box) const {
    const QImage& whole = screen_.WholeImage();
    if (!reveal_ || reveal_->Whole() || whole.isNull() || box.isEmpty()) return {};
    const StageRecipe recipe = RecipeOf(*reveal_);
    // The view asks at every paint of the room's area: made once per stage.
    if (hostOf_ == whole.cacheKey() && hostRecipe_ == recipe && hostBox_ == box) return host_;
    const FitRect fit = FitPicture(whole.width(), whole.height(), box.width(), box.height());
    QImage image = whole.scaled(std::max(1, fit.width), std::max(1, fit.height), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
    image.setDevicePixelRatio(1);
    QPainter painter(&image);
    if (recipe.kind == StageRecipe::Kind::Zoom) {
        const QRect shown = ZoomPart(recipe, image.size());
        for (const QRect& hidden : QRegion(image.rect()).subtracted(shown)) painter.fillRect(hidden, kHidden);
        painter.setPen(QPen(kShownEdge, 2));
        painter.drawRect(shown.adjusted(1, 1, -1, -1));
    } else if (recipe.kind == StageRecipe::Kind::Tiles) {
        for (int row = 0; row < recipe.rows; ++row) {
            for (int column = 0; column < recipe.columns; ++column) {
                if (!recipe.covered[static_cast<std::size_t>(row * recipe.columns + column)]) continue;
                painter.fillRect(TileRect(image.size(), recipe.columns, recipe.rows, column, row), kHidden);
            }
        }
    } else {
        // Every part is shown, only coarser: the whole picture is the detail still hidden.
        painter.setPen(QPen(kShownEdge, 3));
        painter.drawRect(image.rect().adjusted(1, 1, -2, -2));
    }
    painter.end();
    host_ = image;
    hostOf_ = whole.cacheKey();
    hostRecipe_ = recipe;
    hostBox_ = box;
    return image;
}

void RevealControl::Take(bool forward) {
    if (!reveal_) return;
    // The stage is painted before the event loop runs again: one the worker has just made,
    // whose news is still on its way, is taken now rather than made again in the paint.
    TakeMade();
    if (forward) {
        RevealForward(*reveal_);
    } else {
        RevealBack(*reveal_);
    }
    Apply();
    // As a step's picture is: the room sees the stage before anyone else hears of it.
    screen_.PaintNow();
    emit changed();
}

StageRecipe RevealControl::WithStep(const StepPlan& plan) const {
    // The other ways are made from the fit in a moment; only a zoom must come from the file.
    if (plan.picture == nullptr || !round_ || way_ != RevealWay::Zoom || !CoveredInRound(show_, plan.pos - 1)) {
        return {};
    }
    const std::filesystem::path& path = *plan.picture;
    // The first stage Drawn will show.
    const StageRecipe recipe =
        RecipeOf(nextReveal_ && nextPath_ == path && nextReveal_->way == way_ ? *nextReveal_ : Reveal{});
    // Made ahead, or on its way: the step does not make it again.
    if (Made(path, recipe) != nullptr) return {};
    const bool coming =
        std::find(asked_.begin(), asked_.end(), std::pair(path, recipe)) != asked_.end() && worker_.StagesToCome();
    return coming ? StageRecipe() : recipe;
}

OnScreen::StagedCover RevealControl::Drawn(std::int32_t step, const std::filesystem::path& path,
                                           const StageRecipe& recipe, QImage made) {
    if (!made.isNull() && Made(path, recipe) == nullptr) made_.push_back({path, recipe, std::move(made)});
    shownPath_ = path;
    reveal_.reset();
    if (!path.empty() && round_ && CoveredInRound(show_, step)) {
        // The one drawn ahead, whose first stage the worker may have made already.
        if (nextReveal_ && nextReveal_->way == way_ && nextPath_ == path) {
            reveal_ = std::move(nextReveal_);
        } else {
            reveal_ = StartReveal(way_, random_);
        }
    }
    nextReveal_.reset();
    nextPath_.clear();
    // Set with the picture, before the area's first paint of it.
    OnScreen::StagedCover cover = CoverNow();
    AskAfterPaint();
    emit changed();
    return cover;
}

StageRecipe RevealControl::RecipeOf(const Reveal& reveal) const {
    StageRecipe recipe;
    if (reveal.Whole()) return recipe;
    switch (reveal.way) {
    case RevealWay::Zoom:
        recipe.kind = StageRecipe::Kind::Zoom;
        recipe.factor = ZoomFactor(reveal);
        recipe.pointX = reveal.pointX;
        recipe.pointY = reveal.pointY;
        break;
    case RevealWay::Tiles:
        recipe.kind = StageRecipe::Kind::Tiles;
        recipe.columns = kRevealTileColumns;
        recipe.rows = kRevealTileRows;
        recipe.covered = CoveredTiles(reveal);
        break;
    case RevealWay::Blocks:
        recipe.kind = StageRecipe::Kind::Blocks;
        recipe.block = BlockSide(reveal);
        break;
    case RevealWay::Blur:
        recipe.kind = StageRecipe::Kind::Blur;
        recipe.blurStage = BlurStage(reveal);
        break;
    }
    return recipe;
}

const PictureWorker::Stage* RevealControl::Made(const std::filesystem::path& path, const StageRecipe& recipe) const {
    for (const PictureWorker::Stage& stage : made_) {
        if (stage.path == path && stage.recipe == recipe) return &stage;
    }
    return nullptr;
}

OnScreen::StagedCover RevealControl::CoverNow() const {
    OnScreen::StagedCover cover;
    if (reveal_) cover.recipe = RecipeOf(*reveal_);
    if (!cover.recipe.Whole()) {
        const PictureWorker::Stage* made = Made(shownPath_, cover.recipe);
        if (made != nullptr) cover.stage = made->image;
    }
    return cover;
}

void RevealControl::Apply() {
    OnScreen::StagedCover cover = CoverNow();
    if (!cover.stage.isNull()) screen_.OfferStage(cover.recipe, std::move(cover.stage));
    screen_.SetCover(std::move(cover.recipe));
    AskAfterPaint();
}

void RevealControl::AskAfterPaint() {
    // Once the area has painted the stage, the next ones are made from what it drew; a little
    // after that paint, as the decode ahead waits. Asked at once, the worker started before
    // the paint, and the zoom's next decode made the click to its second stage more than
    // twice as slow on two busy cores.
    QTimer::singleShot(kAfterPaint, this, [this] { Guarded([this] { AskAhead(); }); });
}

std::filesystem::path RevealControl::NextCovered() const {
    const StepPlan plan = PlanForward(show_);
    if (!round_ || plan.kind != StepPlan::Kind::Picture || !CoveredInRound(show_, plan.pos - 1)) return {};
    return *plan.picture;
}

void RevealControl::AskAhead() {
    PictureWorker& worker = worker_;
    const QSize area = area_.PaintArea();
    const double ratio = area_.devicePixelRatioF();
    std::vector<PictureWorker::StageJob> jobs;
    std::vector<std::pair<std::filesystem::path, StageRecipe>> keep;
    auto want = [&](const std::filesystem::path& path, const StageRecipe& recipe, const QImage& fitted) {
        if (recipe.Whole()) return;
        keep.emplace_back(path, recipe);
        if (Made(path, recipe) != nullptr) return;
        // Every way but the zoom is made from the picture as drawn.
        if (recipe.kind != StageRecipe::Kind::Zoom && fitted.isNull()) return;
        jobs.push_back({path, recipe, area, ratio, fitted});
    };
    if (reveal_ && !reveal_->Whole()) {
        const QImage& fitted = screen_.WholeImage();
        const bool fresh = !fitted.isNull() && fitted.devicePixelRatio() == ratio;
        // A zoom on screen the area had to enlarge from the fit is made sharp; the other ways
        // make the same stage from the same pixels as the area. Then the next stage.
        if (reveal_->way == RevealWay::Zoom) want(shownPath_, RecipeOf(*reveal_), QImage());
        Reveal next = *reveal_;
        RevealForward(next);
        want(shownPath_, RecipeOf(next), fresh ? fitted : QImage());
    }
    const std::filesystem::path nextPath = NextCovered();
    if (!nextPath.empty()) {
        if (!nextReveal_ || nextPath_ != nextPath || nextReveal_->way != way_) {
            nextReveal_ = StartReveal(way_, random_);
            nextPath_ = nextPath;
        }
        want(nextPath, RecipeOf(*nextReveal_), worker.ReadyImageFor(nextPath));
    }
    // Only what the next clicks can show is kept.
    std::erase_if(made_, [&](const PictureWorker::Stage& stage) {
        return std::none_of(keep.begin(), keep.end(),
                            [&](const auto& k) { return k.first == stage.path && k.second == stage.recipe; });
    });
    // Asked again as they are (a paint, a news): those under way are not made twice.
    std::vector<std::pair<std::filesystem::path, StageRecipe>> asked;
    for (const PictureWorker::StageJob& job : jobs) asked.emplace_back(job.path, job.recipe);
    if (asked == asked_ && worker.StagesToCome()) return;
    asked_ = std::move(asked);
    worker.MakeStages(std::move(jobs));
}

void RevealControl::WorkerNews() {
    TakeMade();
    // The decode ahead of a covered step has come: its first stage is made from it.
    const std::filesystem::path nextPath = NextCovered();
    if (nextPath.empty() || !nextReveal_ || nextPath_ != nextPath) return;
    if (Made(nextPath, RecipeOf(*nextReveal_)) == nullptr && !worker_.ReadyImageFor(nextPath).isNull()) {
        AskAhead();
    }
}

void RevealControl::TakeMade() {
    for (PictureWorker::Stage& stage : worker_.TakeStages()) {
        if (reveal_ && stage.path == shownPath_ && stage.recipe == RecipeOf(*reveal_) && !stage.image.isNull()) {
            screen_.OfferStage(stage.recipe, stage.image);
        }
        // Kept even when it failed, so that it is not asked again.
        made_.push_back(std::move(stage));
    }
}
