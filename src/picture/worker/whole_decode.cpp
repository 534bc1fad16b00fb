/*
 * Loads a file and decodes it for the area unless the pool is stopping. It reads the note when
 * asked and pairs the decode with the identity it was loaded under.
 */
#include "picture/worker/whole_decode.h"

#include <memory>
#include <utility>

#include "picture/note.h"
#include "picture/picture_error.h"
#include "picture/worker/area_decode.h"

std::optional<WholeDecode> DecodeWholeFile(WorkerPool& pool, Activity& activity, const WholeDecodeJob& job,
                                           bool with_note) {
    std::unique_ptr<JpegPicture> picture;
    try {
        picture = JpegPicture::Load(job.path);
    } catch (const PictureError&) {
        return std::nullopt;
    }
    pool.DecodeUnlessStopping(activity, [&] { DecodeForArea(*picture, job.area, job.pixel_ratio); });
    QString note = with_note ? ReadNote(job.path) : QString();
    return WholeDecode{job.path, picture->identity(), picture->TakeDecode(), std::move(note)};
}
