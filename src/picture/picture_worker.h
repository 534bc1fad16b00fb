#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "picture/jpeg_picture.h"
#include "picture/stage_recipe.h"

class WorkerScheduler;

/// Does the picture area's work with files on worker threads, so that no file is opened or read
/// on the thread that asks: each step's load, the reveal's stages made ahead, the picture on
/// screen decoded larger ("refit"), the next picture decoded ahead and the overview's
/// thumbnails. Each has a slot of its own (picture/worker/): asking one never drops another's
/// result. A free worker serves them in that order, at most two of them thumbnails, so that a
/// step always finds a worker (picture/worker/scheduler.h). A decode made ahead or refitted is
/// used only for the very same version of the file. The decode ahead and the step's load read
/// the picture's note with it (note.h).
///
/// A read may stall for as long as its file likes (a network share, a failing stick): no
/// call here waits for a worker, and a worker that is still busy when the work it was given
/// has been given up is left to finish alone while a new one takes over.
class PictureWorker {
public:
    /// What a step does when the worker is still decoding the file it asks for.
    enum class WhenBusy {
        /// Loads the file afresh on another worker.
        DecodeHere,
        /// Waits for that decode to finish and takes it.
        Wait,
    };

    /// What loading a step's picture came to: the picture and its note (ReadNote), or what
    /// Load threw; and the zoom's stage asked with it (null when none was, or it failed).
    struct StepLoad {
        std::filesystem::path path;
        std::unique_ptr<JpegPicture> picture;
        std::exception_ptr failure;
        QString note;
        StageRecipe zoom;
        QImage zoomStage;
    };

    /// A picture made small for an overview, or why it could not be.
    struct Thumbnail {
        std::filesystem::path path;
        /// Fitted into the box asked for; null when the file could not be read or decoded.
        QImage image;
    };

    /// Starts the worker. `finished` (may be empty) runs on a worker after each job (a step's
    /// load, a stage, a refit, a decode ahead, a thumbnail) that was not replaced or given up
    /// meanwhile, whether or not it gave a result, so it must only post to the thread that
    /// asked. It is never called once the destructor has returned.
    explicit PictureWorker(std::function<void()> finished = {});
    /// Gives up everything; waits only for a decode under way (the processor's work), never
    /// for a read: a worker stuck in one ends on its own.
    ~PictureWorker();
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    /// Decodes `path` next, resampled as the picture area draws it: fitted into `area`
    /// (logical pixels) and drawn at `pixel_ratio` device pixels to one. Replaces anything
    /// asked before; an earlier result is dropped.
    void DecodeAhead(const std::filesystem::path& path, QSize area, double pixel_ratio = 1.0);
    /// Drops what is pending and any result; a decode in progress is ignored when it ends.
    void CancelAhead();
    /// Gives `picture`, just loaded from `path`, the decode made ahead for it when that decode
    /// was made from the same version of the file. Returns whether it did; never waits. Any
    /// other result is dropped.
    bool TakeAhead(const std::filesystem::path& path, JpegPicture& picture);
    /// True when a finished decode of `path` made ahead is waiting to be taken.
    [[nodiscard]] bool HasAheadFor(const std::filesystem::path& path) const;
    /// The finished decode of `path` made ahead, as drawn (a shallow copy), null when none is
    /// ready.
    [[nodiscard]] QImage ReadyImageFor(const std::filesystem::path& path) const;
    /// The note read with the finished decode of `path` made ahead, empty when it has none or
    /// none is ready.
    [[nodiscard]] QString ReadyNoteFor(const std::filesystem::path& path) const;
    /// True while the decode last asked for with DecodeAhead is still to come: queued, or
    /// under way and not given up.
    [[nodiscard]] bool AheadToCome() const;

    /// Decodes the picture on screen, `path`, again for `area` as DecodeAhead does (the whole
    /// file is read). Replaces a refit asked before; an earlier result is dropped.
    void Refit(const std::filesystem::path& path, QSize area, double pixel_ratio = 1.0);
    /// Drops the refit pending and any result; one in progress is ignored when it ends.
    void CancelRefit();
    /// Gives `picture`, on screen from `path`, the refit's decode when that was made from the
    /// same version of the file. Returns whether it did; never waits. Any other result is
    /// dropped.
    bool TakeRefit(const std::filesystem::path& path, JpegPicture& picture);
    /// True while the refit last asked for is still to come: queued, or under way and not
    /// given up.
    [[nodiscard]] bool RefitToCome() const;

    /// Loads `path` for a step on a worker: with the decode made ahead for it when that is of
    /// the version now there (only its first bytes are read then), else the whole file,
    /// decoded for `area` as DecodeAhead does. Replaces a step asked before. TakeStep gives
    /// the outcome once `finished` has told of it. A `zoom` stage (the step comes covered by
    /// one) is decoded from the same bytes, so that the step shows it sharp at once.
    void LoadForStep(const std::filesystem::path& path, QSize area, double pixel_ratio = 1.0,
                     const StageRecipe& zoom = {});
    /// The step's load once it has ended, else nothing.
    [[nodiscard]] std::optional<StepLoad> TakeStep();
    /// Gives up the step asked for; a load in progress ends unseen, perhaps never.
    void CancelStep();
    /// What a step does while the file it asks for is still being decoded ahead (by default
    /// it waits: that is never slower than starting the same decode over).
    void SetWhenBusy(WhenBusy when_busy);

    /// Makes a thumbnail of each of `paths`, in that order, fitted into `box` (device pixels)
    /// from a decode at the smallest DCT scale that covers it (1/8 for a photo). Served after
    /// everything else, on up to two workers; replaces the thumbnails asked before, and drops
    /// those made and not taken.
    void Thumbnails(std::vector<std::filesystem::path> paths, QSize box);
    /// The thumbnails made since the last call, in the order they were finished.
    [[nodiscard]] std::vector<Thumbnail> TakeThumbnails();
    /// Gives up the thumbnails still to make and those not taken.
    void CancelThumbnails();
    /// True while a thumbnail asked for is queued or being made.
    [[nodiscard]] bool ThumbnailsToCome() const;

    /// One stage of a covered picture, made ahead so that showing it only draws.
    struct StageJob {
        std::filesystem::path path;
        StageRecipe recipe;
        /// The area the picture is fitted into, as for DecodeAhead.
        QSize area;
        double pixel_ratio = 1.0;
        /// The picture as the area draws it; unused by a zoom, which is decoded from the file.
        QImage fitted;
    };
    /// A stage made, or why it could not be.
    struct Stage {
        std::filesystem::path path;
        StageRecipe recipe;
        /// The picture's fitted size in device pixels; null when it could not be made.
        QImage image;
    };
    /// Makes `jobs` in that order, after a step's load and before everything else; replaces
    /// the stages asked before and not yet begun (one under way, and those made and not
    /// taken, stay).
    void MakeStages(std::vector<StageJob> jobs);
    /// The stages made since the last call.
    [[nodiscard]] std::vector<Stage> TakeStages();
    /// Gives up the stages asked for and those not taken.
    void CancelStages();
    /// True while a stage asked for is queued or being made.
    [[nodiscard]] bool StagesToCome() const;

    /// How many decodes made ahead or refitted steps, TakeAhead and TakeRefit have handed
    /// over so far.
    [[nodiscard]] std::uint64_t TakenCount() const;
    /// How many workers run: one, and any still busy with work that was given up.
    [[nodiscard]] int WorkerCount() const;
    /// True while some worker is in the middle of a job.
    [[nodiscard]] bool Busy() const;

private:
    std::shared_ptr<WorkerScheduler> scheduler_;
};
