#include "picture/worker/step_load.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "picture/note.h"
#include "picture/read_file.h"
#include "picture/worker/area_decode.h"

namespace {

/// The zoom's stage from the bytes the step's picture read; null if it fails.
QImage ZoomStageOf(const StepJob& job, const JpegPicture& picture) {
    try {
        // The bytes are there until the picture is decoded; a decode taken from the decode
        // ahead came without them.
        return picture.bytes().empty()
                   ? ZoomStageForArea(job.zoom, ReadPictureFile(job.path), job.area, job.pixel_ratio)
                   : ZoomStageForArea(job.zoom, picture.bytes(), job.area, job.pixel_ratio);
    } catch (...) {
        // The area enlarges the fit until the stage is made on its own.
        return QImage();
    }
}

}  // namespace

PictureWorker::StepLoad LoadStep(WorkerPool& pool, Activity& activity, const StepJob& job, AheadSlot& ahead) {
    PictureWorker::StepLoad load{job.path, nullptr, nullptr, {}, job.zoom, {}};
    try {
        auto picture = JpegPicture::Load(
            job.path, [&](const FileIdentity& identity) { return ahead.TakeForStep(job.path, identity); });
        if (job.zoom.kind == StageRecipe::Kind::Zoom) {
            pool.DecodeUnlessStopping(activity, [&] { load.zoomStage = ZoomStageOf(job, *picture); });
        }
        if (picture->TookDecode()) {
            ahead.CountTakenByStep();
        } else {
            pool.DecodeUnlessStopping(activity, [&] { DecodeForArea(*picture, job.area, job.pixel_ratio); });
        }
        load.picture = std::move(picture);
        // Read afresh rather than taken from the decode ahead: a note edited meanwhile shows as
        // it is now, for a few lookups.
        load.note = ReadNote(job.path);
    } catch (...) {
        load.failure = std::current_exception();
    }
    return load;
}
