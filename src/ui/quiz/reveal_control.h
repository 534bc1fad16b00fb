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
#include "run/show_runner.h"
#include "show/reveal.h"

class OnScreen;
class PictureView;

/// Guess the picture: covers the room's picture and reveals it stage by stage. R covers the
/// picture on screen (or shows it whole at once), the reveal round covers every question as
/// it comes; forward and back steps go through the stages first. The stages of the picture
/// on screen, and the first one of the next step, are made on the worker ahead of the click.
class RevealControl : public QObject, public ShowRunner::StageSteps {
    Q_OBJECT
public:
    /// For the show `runner` runs on `screen`, painted by `area`; no reveal at first, the zoom
    /// as the way.
    RevealControl(OnScreen& screen, const PictureView& area, ShowRunner& runner, QObject* parent);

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

    // The stages' steps (see ShowRunner::StageSteps).
    [[nodiscard]] bool Wants(bool forward) const override;
    void Take(bool forward) override;
    [[nodiscard]] StageRecipe WithStep(std::int32_t step, const std::filesystem::path& path) const override;
    void Adopt(const std::filesystem::path& path, const StageRecipe& recipe, QImage image) override;

signals:
    /// The reveal, its stage, the way or the round changed.
    void changed();

private:
    /// The runner drew step `step` (`path` empty for a card).
    void Drawn(std::int32_t step, const std::filesystem::path& path);
    /// The area shows the reveal's stage now, and the worker makes what comes next.
    void Apply();
    /// Asks the worker for the stages the next clicks show.
    void AskAhead();
    void WorkerNews();
    [[nodiscard]] StageRecipe RecipeOf(const Reveal& reveal) const;
    /// The next forward step's picture when the round covers it, with its step; else empty.
    [[nodiscard]] std::filesystem::path NextCovered() const;
    /// The stage of `recipe` made for `path` at the area's size (its image null when it could
    /// not be made), or nullptr.
    [[nodiscard]] const PictureWorker::Stage* Made(const std::filesystem::path& path,
                                                   const StageRecipe& recipe) const;

    OnScreen& screen_;
    const PictureView& area_;
    ShowRunner& runner_;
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
