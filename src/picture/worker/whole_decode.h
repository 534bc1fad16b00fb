#pragma once

#include <filesystem>
#include <optional>

#include <QSize>
#include <QString>

#include "picture/file_identity.h"
#include "picture/jpeg_picture.h"
#include "picture/worker/worker_pool.h"

/// A whole file to decode for the picture area, as the refit and the decode ahead ask.
struct WholeDecodeJob {
    std::filesystem::path path;
    QSize area;
    double pixel_ratio = 1.0;
};

/// What such a decode came to, and the version of the file it was made from.
struct WholeDecode {
    std::filesystem::path path;
    FileIdentity identity;
    JpegDecode decode;
    /// The picture's note, when it was read with it.
    QString note;
};

/// Loads the whole file of `job` and decodes it for the area, on the worker doing `activity`
/// of `pool`, with the picture's note when `with_note`. Nothing when the file cannot be
/// loaded: the step's own load will fail (or, if the file has come back, load afresh).
[[nodiscard]] std::optional<WholeDecode> DecodeWholeFile(WorkerPool& pool, Activity& activity,
                                                         const WholeDecodeJob& job, bool with_note);
