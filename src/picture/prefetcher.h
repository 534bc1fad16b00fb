#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QImage>
#include <QSize>

#include "file_identity.h"
#include "jpeg_picture.h"

/// Decodes one picture ahead on a single worker thread, so that the step that shows it only
/// opens the file, reads its header and paints. The step still opens the file itself; a
/// decode made here is used only for the very same version of the file.
class Prefetcher {
public:
    /// What Take does when the worker is still decoding the file asked for.
    enum class WhenBusy {
        /// Takes nothing: the caller decodes as if there had been no prefetch.
        DecodeHere,
        /// Waits for that decode to finish and takes it.
        Wait,
    };

    /// Starts the worker. `finished` (may be empty) runs on the worker after each request
    /// that was not replaced or cancelled meanwhile, whether or not it gave a result, so it
    /// must only post to the thread that asked.
    explicit Prefetcher(std::function<void()> finished = {});
    /// Forgets what is pending and joins the worker (after the decode it is in, if any).
    ~Prefetcher();
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    /// Decodes `path` next, resampled as the picture area draws it: fitted into `area`
    /// (logical pixels) and drawn at `pixel_ratio` device pixels to one. Replaces anything
    /// asked before; an earlier result is dropped.
    void Request(const std::filesystem::path& path, QSize area, double pixel_ratio = 1.0);
    /// Drops what is pending and any result; a decode in progress is ignored when it ends.
    void Cancel();

    /// Loads `path` for the step that shows it, with the decode prefetched for it when that
    /// decode is of the version now opened (only the header is read then); otherwise as
    /// JpegPicture::Load. Any other result is dropped. Throws as JpegPicture::Load.
    [[nodiscard]] std::unique_ptr<JpegPicture> Load(const std::filesystem::path& path);
    /// Gives `picture`, just loaded from `path`, the decode prefetched for it when that
    /// decode was made from the same version of the file. Returns whether it did. Any other
    /// result is dropped.
    bool Take(const std::filesystem::path& path, JpegPicture& picture);
    /// What Take does while the file it is asked for is still being decoded (by default it
    /// waits: that is never slower than starting the same decode over).
    void SetWhenBusy(WhenBusy when_busy);

    /// True when a finished decode of `path` is waiting to be taken.
    [[nodiscard]] bool HasResultFor(const std::filesystem::path& path) const;
    /// The finished decode of `path` as drawn (a shallow copy), null when none is ready.
    [[nodiscard]] QImage ReadyImageFor(const std::filesystem::path& path) const;
    /// How many decodes Take has handed over so far.
    [[nodiscard]] std::uint64_t TakenCount() const;

private:
    struct Job {
        std::uint64_t generation = 0;
        std::filesystem::path path;
        QSize area;
        double pixel_ratio = 1.0;
    };
    struct Result {
        std::filesystem::path path;
        FileIdentity identity;
        JpegDecode decode;
    };

    void Run();
    /// Waits, when asked to, while the worker decodes `path`.
    void WaitForDecodeOf(std::unique_lock<std::mutex>& lock, const std::filesystem::path& path);
    /// Takes the result when it is of this version of `path` and, with `drawn_only`, holds
    /// pixels or a failure; drops any other.
    [[nodiscard]] std::optional<Result> TakeResult(const std::filesystem::path& path, const FileIdentity& identity,
                                                   bool drawn_only);
    [[nodiscard]] static std::optional<Result> Decode(const Job& job);

    std::function<void()> finished_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;
    std::optional<Job> pending_;
    /// The path of the decode in progress, if any.
    std::optional<std::filesystem::path> busy_with_;
    std::optional<Result> result_;
    std::uint64_t taken_ = 0;
    WhenBusy when_busy_ = WhenBusy::Wait;
    bool stopping_ = false;
    // Last, so that it starts after everything it touches is built.
    std::thread worker_;
};
