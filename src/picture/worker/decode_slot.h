#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "picture/file_identity.h"
#include "picture/jpeg_picture.h"
#include "picture/worker/job_slot.h"
#include "picture/worker/whole_decode.h"
#include "picture/worker/worker_pool.h"

/// A slot for decodes of a whole file: the refit's, and the decode ahead's (ahead_slot.h). One
/// at a time, the one asked last; its decode is handed over only for the very version of the
/// file it was made from.
class DecodeSlot : public JobSlot<std::optional<WholeDecodeJob>, std::optional<WholeDecode>> {
public:
    /// `with_note`: each decode reads the picture's note too.
    DecodeSlot(WorkerPool& pool, int kind, bool with_note);

    /// Lock held: takes the job asked and gives it to a worker.
    [[nodiscard]] std::unique_ptr<WorkerPool::Task> Begin(Activity& activity);

    /// Lock not held: takes what is done when it was made from this version of `path` and,
    /// with `drawn_only`, holds pixels or a failure; drops anything else.
    [[nodiscard]] std::optional<WholeDecode> TakeFor(const std::filesystem::path& path, const FileIdentity& identity,
                                                     bool drawn_only);
    /// Lock not held: gives `picture`, just loaded from `path`, what is done when it was made
    /// from the very bytes `picture` was loaded from; returns whether it did. Anything else
    /// done is dropped.
    bool Give(const std::filesystem::path& path, JpegPicture& picture);
    /// Lock held: how many decodes this slot has handed over.
    [[nodiscard]] std::uint64_t given() const { return given_; }

protected:
    /// Lock held: counts one more decode handed over.
    void CountGiven() { ++given_; }

private:
    const bool with_note_;
    std::uint64_t given_ = 0;
};
