/*
 * Answers questions about the decode ahead by matching its done or asked entry against a path, and
 * hands a finished decode to the step loading that picture.
 */
#include "picture/worker/ahead_slot.h"

#include <mutex>
#include <utility>

bool AheadSlot::HasFor(const std::filesystem::path& path) const {
    return done() && done()->path == path;
}

QImage AheadSlot::ImageFor(const std::filesystem::path& path) const {
    if (!HasFor(path)) {
        return QImage();
    }
    const JpegDecode& decode = done()->decode;
    // Prefers the resampled image when one was made, else the decode's image as it came.
    return decode.resampled.isNull() ? decode.image : decode.resampled;
}

QString AheadSlot::NoteFor(const std::filesystem::path& path) const {
    return HasFor(path) ? done()->note : QString();
}

void AheadSlot::ForgetAskedFor(const std::filesystem::path& path) {
    if (asked() && asked()->path == path) {
        (void)ReplaceAsked(std::nullopt);
    }
}

std::optional<JpegDecode> AheadSlot::TakeForStep(const std::filesystem::path& path, const FileIdentity& identity) {
    std::optional<WholeDecode> taken = TakeFor(path, identity, true);
    if (!taken) {
        return std::nullopt;
    }
    return std::move(taken->decode);
}

void AheadSlot::CountTakenByStep() {
    // Takes the pool's mutex itself, because the step calls this without the lock.
    const std::lock_guard lock(pool().mutex());
    CountGiven();
}
