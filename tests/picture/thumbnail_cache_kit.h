#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

#include "picture/file_identity.h"
#include "picture/thumbnail_cache.h"
#include "temp_dir.h"

/// Helpers for the thumbnail cache's tests: the environment, a home with a picture folder
/// and a cache, entries written as another program writes them, and what a folder holds.
namespace cache_kit {

using Bytes = std::vector<unsigned char>;
using Keys = std::map<std::string, std::string>;

/// Sets (or, with nothing, unsets) an environment variable for the scope's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
[[nodiscard]] Bytes ReadBytes(const std::filesystem::path& path);

/// A photo-like JPEG of `size`, written to `path`.
void WritePicture(const std::filesystem::path& path, QSize size);

/// The picture's modification time and size as the cache records them.
[[nodiscard]] Keys KeysOf(const std::filesystem::path& picture);

/// A `size` PNG entry with `keys`, as another program may write it.
[[nodiscard]] Bytes EntryPng(QSize size, const Keys& keys);

/// A PNG chunk: length, type, data and CRC.
[[nodiscard]] Bytes PngChunk(const char (&type)[5], const Bytes& data);
/// A small, well-formed PNG whose header claims `width` x `height` pixels.
[[nodiscard]] Bytes PngClaiming(unsigned width, unsigned height);
/// `png` with `chunk` inserted just before its end chunk.
[[nodiscard]] Bytes WithChunkBeforeEnd(const Bytes& png, const Bytes& chunk);

/// A picture's thumbnail made for the cache as the overview makes it, and what Store needs.
struct Made {
    std::filesystem::path path;
    FileIdentity version;
    QSize picture_size;
    QImage thumbnail;
};
[[nodiscard]] Made MakeForCache(const std::filesystem::path& path, QSize box);
/// What Store says to `made`.
[[nodiscard]] bool Store(const ThumbnailCache& cache, const Made& made);
/// Store of MakeForCache.
[[nodiscard]] bool StoreThumbnailOf(const ThumbnailCache& cache, const std::filesystem::path& path, QSize box);

/// The file's mode bits (07777), without following a link.
[[nodiscard]] unsigned Mode(const std::filesystem::path& path);

/// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> Names(const std::filesystem::path& folder);

/// Everything about a folder and what is in it, depth first: names, types, modes, owners,
/// sizes, times and a digest of the content. Equal snapshots mean nothing in it changed.
[[nodiscard]] std::vector<std::string> Snapshot(const std::filesystem::path& folder);

/// Runs `body` in a child process and returns its exit code. The child must not use Qt's
/// thread pool (large conversions and resamples), whose threads stayed in the parent.
[[nodiscard]] int RunInChild(const std::function<int()>& body);
/// RunInChild as the user nobody when this is root, so that modes keep it out as they keep
/// out any user, and as this user otherwise; 77 when root could not become nobody.
[[nodiscard]] int RunUnprivileged(const std::function<int()>& body);

/// A home folder with XDG_CACHE_HOME pointed into it, a picture folder beside the cache, and
/// the cache the program would use there.
class Home {
public:
    Home();

    [[nodiscard]] const std::filesystem::path& path() const { return dir_.path(); }
    [[nodiscard]] std::filesystem::path pictures() const { return dir_.path() / "pictures"; }
    [[nodiscard]] std::filesystem::path root() const { return dir_.path() / "cache" / "thumbnails"; }
    /// The entry of `picture` in the folder `size` ("large", "fail/…") of the cache.
    [[nodiscard]] std::filesystem::path EntryOf(const std::filesystem::path& picture, const std::string& size) const;
    /// This program's failure folder, once a failure has been stored.
    [[nodiscard]] std::filesystem::path FailureFolder() const;
    [[nodiscard]] ThumbnailCache cache() const { return ThumbnailCache::ForUser(); }

private:
    TempDir dir_;
    ScopedEnv cache_home_;
};

}  // namespace cache_kit
