#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>

#include "picture/picture_worker.h"
#include "picture/stage_recipe.h"
#include "run/on_screen.h"
#include "show/reveal.h"
#include "show/show.h"
#include "show/step_plan.h"

class PictureView;

/// Guess the picture: covers the room's picture and reveals it stage by stage. R covers the
/// picture on screen (or shows it whole at once), the reveal round covers every question as
/// it comes; forward and back steps go through the stages first. The stages of the picture
/// on screen, and the first one of the next step, are made on the worker ahead of the click.
/// It is told what each step drew, and answers with the cover that step wears.
class RevealControl : public QObject {
    Q_OBJECT
public:
    /// For `show` on `screen`, painted by `area`, its stages made by `worker`; no reveal at
    /// first, the zoom as the way.
    RevealControl(OnScreen& screen, const PictureView& area, const Show& show, PictureWorker& worker,
                  QObject* parent);

    [[nodiscard]] RevealWay Way() const { return way_; }
    /// The reveal round is on: every question comes covered.
    [[nodiscard]] bool RoundOn() const { return round_; }
    /// The way of the reveals to come, and of one at its first stage.
    void SetWay(RevealWay way);
    /// The reveal round, from the next step on.
    void SetRound(bool on);
    /// R: covers the picture on screen at its first stage, or shows a covered one whole.
    void Toggle();
    /// The host chose the zoom's point on the picture in the presenter's pane (fractions of
    /// it): on a covered picture still at its first stage, or, on the next picture when it
    /// comes covered, before the room sees it.
    void SetPoint(QPointF point);

    /// The reveal of the picture on screen, if any (a whole one until the step).
    [[nodiscard]] const std::optional<Reveal>& Current() const { return reveal_; }
    /// "ズーム 2 / 4" during a reveal, else empty.
    [[nodiscard]] QString StageName() const;
    /// The whole picture for the host, fitted into `box`, with what the room does not see yet
    /// darkened; null when no covered picture is on screen.
    [[nodiscard]] QImage HostImage(QSize box) const;

    /// Shows the next stage (`forward`) or the one before on the picture on screen, painted at
    /// once; only when Current() has one that way (see MoveFor).
    void Take(bool forward);
    /// The stage that the step of `plan` comes covered by, when it is to be decoded with the
    /// step's picture (a zoom not made ahead); else a whole one.
    [[nodiscard]] StageRecipe WithStep(const StepPlan& plan) const;
    /// Step `step` is being drawn: a card or nothing (`path` empty), or the picture of `path`
    /// with the stage `made` of `recipe` decoded with it (null when none was). The cover it
    /// wears from its first paint on.
    [[nodiscard]] OnScreen::StagedCover Drawn(std::int32_t step, const std::filesystem::path& path,
                                              const StageRecipe& recipe, QImage made);
    /// The worker has news: the stages it made.
    void WorkerNews();

signals:
    /// The reveal, its stage, the way or the round changed.
    void changed();

private:
    /// The cover of the reveal's stage now: its recipe, and its image when made ahead.
    [[nodiscard]] OnScreen::StagedCover CoverNow() const;
    /// The area shows the reveal's stage now, and the worker makes what comes next.
    void Apply();
    /// The worker makes the next stages, a little after the area's paint.
    void AskAfterPaint();
    /// Asks the worker for the stages the next clicks show.
    void AskAhead();
    /// Keeps the stages the worker has made, and offers the area the one it shows.
    void TakeMade();
    [[nodiscard]] StageRecipe RecipeOf(const Reveal& reveal) const;
    /// The next forward step's picture when the round covers it, with its step; else empty.
    [[nodiscard]] std::filesystem::path NextCovered() const;
    /// The stage of `recipe` made for `path` at the area's size (its image null when it could
    /// not be made), or nullptr.
    [[nodiscard]] const PictureWorker::Stage* Made(const std::filesystem::path& path,
                                                   const StageRecipe& recipe) const;

    OnScreen& screen_;
    const PictureView& area_;
    const Show& show_;
    PictureWorker& worker_;
    RevealWay way_ = RevealWay::Zoom;
    bool round_ = false;
    std::mt19937 random_{std::random_device{}()};
    std::optional<Reveal> reveal_;
    std::filesystem::path shownPath_;
    // Drawn ahead for the next covered step, so that its first stage can be made ahead.
    std::filesystem::path nextPath_;
    std::optional<Reveal> nextReveal_;
    std::vector<PictureWorker::Stage> made_;
    // The host's image as last made, and what of.
    mutable QImage host_;
    mutable qint64 hostOf_ = 0;
    mutable StageRecipe hostRecipe_;
    mutable QSize hostBox_;
    // What the worker was last asked to make.
    std::vector<std::pair<std::filesystem::path, StageRecipe>> asked_;
};
