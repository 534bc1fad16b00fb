#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QSize>
#include <QString>

#include "picture/picture_worker.h"
#include "picture/stage_recipe.h"
#include "run/on_screen.h"
#include "show/display.h"
#include "show/show.h"
#include "show/step_plan.h"
#include "windows/picture_view.h"

class DecodeAhead;

/// Runs the show of this run on the picture area: takes the clicks and the forward and back
/// steps, has each step's picture read on the worker (from the press on, for a click) and
/// takes the step once it is in, draws the cards and pictures, blanks and unblanks the
/// area, and keeps the worker decoding ahead. The worker's news arrives here and nowhere
/// else. The window's thread never opens a step's file. Each step is planned once, and that
/// plan is what its load reads and what the stepper draws.
class ShowRunner : public QObject, public ShowDisplay {
    Q_OBJECT
public:
    /// What the runner asks its owner of the covers a step's picture wears (a reveal's).
    struct Covers {
        /// The stage that `plan`'s picture comes covered by, when it is to be decoded with the
        /// step's picture (a zoom not made ahead); else a whole one.
        std::function<StageRecipe(const StepPlan& plan)> withStep;
        /// Step `step` is being drawn: a card or nothing (`path` empty), or the picture of
        /// `path` with the stage `made` of `recipe` decoded with it (null when none was).
        /// Returns the cover it wears from its first paint on.
        std::function<OnScreen::StagedCover(std::int32_t step, const std::filesystem::path& path,
                                            const StageRecipe& recipe, QImage made)>
            drawn;
    };

    /// A runner with no show running, drawing on `screen` as `area` paints it.
    ShowRunner(OnScreen& screen, const PictureView& area);
    ~ShowRunner() override;

    /// Where the covers of the steps come from; none at first.
    void SetCovers(Covers covers) { covers_ = std::move(covers); }

    /// The one show of the run.
    [[nodiscard]] Show& State() { return show_; }
    [[nodiscard]] const Show& State() const { return show_; }
    /// The worker that reads the steps' pictures and decodes ahead.
    [[nodiscard]] PictureWorker& Worker() { return worker_; }
    /// True while the file of a step is still being read on the worker: the area keeps what
    /// it shows, and further steps are ignored until the step completes.
    [[nodiscard]] bool StepPending() const { return pendingStep_.has_value(); }
    /// The note of the picture the area shows, read with it on the worker; empty for a card,
    /// nothing, or a picture without one. For the presenter only.
    [[nodiscard]] const QString& ShownNote() const { return shownNote_; }

    /// A click on the picture or a forward key that steps: an area change still settling is
    /// followed first, then the show advances.
    void StepForward();
    /// Advances the show by one step.
    void Forward();
    /// Takes the show back one step.
    void Backward();
    /// The button went down on the picture, and its click would step: the step's picture is
    /// read now.
    void PressAhead();
    /// The button came up: a read begun at the press that no step took is let go.
    void DropPressAhead();
    /// Jumps straight to step `step` (see PlanJump): its picture is read on the worker first,
    /// the area keeps what it shows until then; ignored while a step is being read.
    void JumpTo(std::int32_t step);
    /// Has thumbnails of `paths` fitted into `box` (device pixels) made on the worker, after
    /// everything a step needs; each arrives by thumbnailArrived, those made already at once.
    void AskThumbnails(const std::vector<std::filesystem::path>& paths, QSize box);
    /// Blanks the area with `blank`, or shows the picture again when it is already so.
    void ToggleBlank(PictureView::Blank blank);
    /// The show changed outside a step (a rescan): a step it left behind is given up.
    void ShowChanged();
    /// The program is closing: nothing more is read or decoded.
    void Stop();

    // What the stepper draws with (see ShowDisplay).
    void DrawCard(const std::u16string& text) override;
    void LoadPicture(const std::filesystem::path& path) override;
    void ClearPicture() override;
    void ShowSettings() override;

signals:
    /// The start card of a new show has been drawn.
    void started();
    /// A forward step has left no show running (the end card).
    void ended();
    /// Where the show stands may have changed: after every step and a rescan.
    void changed();
    /// The worker has news (the next picture may be ready).
    void news();
    /// The end card asks for the settings window.
    void settingsWanted();
    /// A thumbnail asked for with AskThumbnails; null when the file could not be decoded.
    void thumbnailArrived(const std::filesystem::path& path, const QImage& image);

private:
    /// A step as planned, from its plan to its drawing.
    struct PlannedStep {
        StepPlan plan;
        bool forward = true;
        /// The step jumped to, or -1 for a forward or back step.
        std::int32_t jump = -1;
        /// SlidePos when it was planned: the plan holds while the show is still there.
        std::int32_t pos = 0;
        /// Of the plan's picture, copied: a stale step's plan may point into a changed list.
        std::filesystem::path path;
        /// The same step, planned twice (at the press and at its click).
        [[nodiscard]] bool Same(const PlannedStep& other) const {
            return forward == other.forward && jump == other.jump && pos == other.pos && path == other.path;
        }
    };
    /// A load started at a press, for the step the click would make at this area's size.
    struct EarlyLoad {
        PlannedStep step;
        QSize area;
        qreal ratio = 1;
    };

    /// Shows the picture again if the area is blank; returns whether it was.
    bool Unblank();
    /// `plan`, going `forward` or back (or to `jump`), as the show stands now.
    [[nodiscard]] PlannedStep Planned(const StepPlan& plan, bool forward, std::int32_t jump = -1) const;
    /// Takes `step`: at once when it draws no picture, else once the worker has read it.
    void Step(const PlannedStep& step);
    /// Has the worker read the picture of `step`; the step is taken when it comes.
    void BeginStep(const PlannedStep& step);
    /// Runs the pending step if the worker's load for it is in.
    void CompleteStepIfLoaded();
    /// Draws `step` and moves the show on, the step's picture (if any) at hand.
    void RunStep(const PlannedStep& step);
    /// Gives up a pending step that the show has left behind (a new show, a rescan).
    void DropStaleStep();
    /// What a step's load makes with its picture for the reveals (see Covers::withStep).
    [[nodiscard]] StageRecipe StageWithStep(const StepPlan& plan) const;
    /// The cover of what the step being drawn draws (see Covers::drawn).
    [[nodiscard]] OnScreen::StagedCover CoverDrawn(const std::filesystem::path& path, const StageRecipe& recipe = {},
                                                   QImage made = {});
    /// The worker's news, on this object's thread.
    Q_INVOKABLE void OnWorkerNews();

    OnScreen& screen_;
    const PictureView& area_;
    Covers covers_;
    // The step the stepper is drawing now.
    std::int32_t drawing_ = -1;
    Show show_;
    // The step whose picture the worker is reading.
    std::optional<PlannedStep> pendingStep_;
    std::optional<EarlyLoad> earlyLoad_;
    std::optional<PictureWorker::StepLoad> stepLoad_;
    QString shownNote_;
    DecodeAhead* ahead_ = nullptr;
    /// A thumbnail made, and the box it was made for.
    struct MadeThumbnail {
        QImage image;
        QSize box;
    };
    /// The thumbnails made for this show, kept until a rescan.
    std::map<std::filesystem::path, MadeThumbnail> thumbnails_;
    /// The box of the thumbnails the worker was asked for last (it drops those of any other).
    QSize thumbnailBox_;
    // Last, so that its worker stops calling back before anything else goes.
    PictureWorker worker_;
};
