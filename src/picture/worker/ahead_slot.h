#pragma once

#include <filesystem>
#include <optional>

#include <QImage>
#include <QString>

#include "picture/file_identity.h"
#include "picture/jpeg_picture.h"
#include "picture/worker/decode_slot.h"
#include "picture/worker/worker_pool.h"

/// The decode ahead: the next picture decoded with its note while the current one is on
/// screen, shown to the presenter's next pane, and taken by the step that loads it
/// (step_load.h) or by TakeAhead (DecodeSlot::Give).
class AheadSlot : public DecodeSlot {
public:
    AheadSlot(WorkerPool& pool, int kind) : DecodeSlot(pool, kind, true) {}

    /// Lock held: true when a decode of `path` is done.
    [[nodiscard]] bool HasFor(const std::filesystem::path& path) const;
    /// Lock held: the done decode of `path` as drawn (a shallow copy), null when none is.
    [[nodiscard]] QImage ImageFor(const std::filesystem::path& path) const;
    /// Lock held: the note read with the done decode of `path`, empty when none is.
    [[nodiscard]] QString NoteFor(const std::filesystem::path& path) const;
    /// Lock held: forgets a decode of `path` asked and not begun.
    void ForgetAskedFor(const std::filesystem::path& path);

    /// Lock not held: the decode for a step loading this version of `path`; nothing when there
    /// is none, or it drew nothing (an empty area): that spares the step nothing.
    [[nodiscard]] std::optional<JpegDecode> TakeForStep(const std::filesystem::path& path,
                                                        const FileIdentity& identity);
    /// Lock not held: counts a decode the step took.
    void CountTakenByStep();
};
