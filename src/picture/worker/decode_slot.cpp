/*
 * Runs whole-file decodes for a DecodeSlot and hands their results back only to the matching
 * version of the file. Begin, with the lock held, takes the single asked job and wraps it in a
 * DecodeTask. The task runs DecodeWholeFile on its worker and keeps any result in the slot through
 * JobSlot::Publish. A caller later takes that result with TakeFor, which empties the slot under
 * the lock but returns the result only when path and identity match. Give also requires the same
 * head before the picture adopts the decode.
 */
#include "picture/worker/decode_slot.h"

#include <mutex>
#include <utility>

namespace {

/// A refit or a decode ahead, on the worker that does it.
class DecodeTask final : public WorkerPool::Task {
public:
    DecodeTask(DecodeSlot& slot, WholeDecodeJob job, bool with_note)
        : slot_(slot), job_(std::move(job)), with_note_(with_note) {}
    // An exception leaves result_ empty, and Publish still reports the work as wanted when its
    // generation is current, but the slot stays empty.
    void Do(Activity& activity) override {
        try {
            result_ = DecodeWholeFile(slot_.pool(), activity, job_, with_note_);
        } catch (...) {
            // Out of memory or the like: whoever takes it decodes for itself.
        }
    }
    bool Publish(const Activity& activity) override { return slot_.Publish(activity, result_); }

private:
    DecodeSlot& slot_;
    WholeDecodeJob job_;
    bool with_note_;
    std::optional<WholeDecode> result_;
};

}  // namespace

DecodeSlot::DecodeSlot(WorkerPool& pool, int kind, bool with_note) : JobSlot(pool, kind), with_note_(with_note) {}

std::unique_ptr<WorkerPool::Task> DecodeSlot::Begin(Activity& activity) {
    return std::make_unique<DecodeTask>(*this, TakeNext(activity), with_note_);
}

std::optional<WholeDecode> DecodeSlot::TakeFor(const std::filesystem::path& path, const FileIdentity& identity,
                                               bool drawn_only) {
    std::optional<WholeDecode> taken;
    {
        const std::lock_guard lock(pool().mutex());
        taken = Take();
    }
    // Example: a decode with a null image and a null resampled image but with a failure set still
    // counts as drawn.
    const bool drew =
        taken && (!taken->decode.image.isNull() || !taken->decode.resampled.isNull() || taken->decode.failure);
    // A mismatched result is already out of the slot; it is freed when `taken` goes out of scope,
    // after the lock was released.
    if (taken && taken->path == path && taken->identity == identity && (drew || !drawn_only)) {
        return taken;
    }
    // Anything else goes here, outside the lock.
    return std::nullopt;
}

bool DecodeSlot::Give(const std::filesystem::path& path, JpegPicture& picture) {
    std::optional<WholeDecode> taken = TakeFor(path, picture.identity(), false);
    // Same path and identity are not enough: the decode's head must equal what the picture read
    // itself.
    if (!taken || taken->decode.head != picture.head()) {
        return false;
    }
    picture.AdoptDecode(std::move(taken->decode));
    // given_ is guarded by the pool's mutex, so the count needs the lock again after adopting.
    const std::lock_guard lock(pool().mutex());
    CountGiven();
    return true;
}
