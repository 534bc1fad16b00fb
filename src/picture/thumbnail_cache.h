#pragma once

#include <filesystem>
#include <optional>

#include <QImage>
#include <QSize>

#include "picture/file_identity.h"

class JpegPicture;

/// What the thumbnail cache holds for a picture.
struct CachedThumbnail {
    enum class State {
        /// Nothing current that covers the box: the thumbnail is to be made.
        Missing,
        /// `image` is current and covers the box.
        Found,
        /// This program could not thumbnail this very version of the picture before.
        KnownToFail,
    };
    State state = State::Missing;
    /// When found: the cached thumbnail, upright, Format_RGB32, larger than the box as a
    /// rule (the caller scales it down).
    QImage image;
    /// When found: the picture's upright size as the entry records it, else the image's size.
    QSize picture_size;
    /// The version of the picture seen by the lookup, when it could be opened: what to store
    /// a failure under when the picture will not even load. Nothing is stored without one.
    std::optional<FileIdentity> picture;
};

/// The desktop's shared thumbnail cache in the freedesktop.org layout: PNG files named by
/// the MD5 of the picture's URI, carrying its URI, modification time and size, in a folder
/// per size; this program's failures in fail/ under its name and version. Read from any
/// size that covers the box asked for, written at 256 or 512 pixels.
/// The cache only ever saves time: whatever it holds, a lookup misses at worst, and a store
/// into a cache that cannot or must not be written gives up quietly. Writes nowhere but in
/// its root, and never into a picture's folder. Holds no state beyond its root: any thread
/// may use it.
class ThumbnailCache {
public:
    /// The cache at `root` (its "thumbnails" folder); an empty root caches nothing.
    explicit ThumbnailCache(std::filesystem::path root);
    /// The user's cache (UserThumbnailRoot), or one that caches nothing.
    [[nodiscard]] static ThumbnailCache ForUser();

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

    /// What the cache holds for the picture at `path` fitted into `box`. Only a picture that
    /// opens as a regular file for reading is looked up; the picture is not read.
    [[nodiscard]] CachedThumbnail Lookup(const std::filesystem::path& path, QSize box) const;

    /// Keeps `thumbnail`, made from `version` of the picture at `path` (its FileIdentity as
    /// opened), whose upright size is `picture_size`; replaces what the entry held. The
    /// thumbnail must be MakeThumbnail's for a CacheBox: the picture fitted into 256 or 512
    /// pixels square, never enlarged. False when it is not, or the cache cannot or must not be written.
    bool Store(const std::filesystem::path& path, const FileIdentity& version, QSize picture_size,
               const QImage& thumbnail) const;
    /// Records that `version` of the picture at `path` cannot be thumbnailed, so that no
    /// lookup tries it again until the file changes. False when it cannot be recorded.
    bool StoreFailure(const std::filesystem::path& path, const FileIdentity& version) const;

private:
    std::filesystem::path root_;
};

/// The box to make the thumbnail the cache keeps in, for a picture of (upright)
/// `picture_size` shown in `box`: the smaller of 256 and 512 pixels square whose thumbnail
/// covers the picture's fit into `box`, or the picture's own size when it is smaller than
/// that square (never enlarged). Nothing when neither covers it.
[[nodiscard]] std::optional<QSize> CacheBox(QSize picture_size, QSize box);

/// The thumbnail of `picture`, loaded from `path`, for `box` by way of `cache`: MakeThumbnail
/// at CacheBox, stored; when it cannot be made, the failure is recorded instead. Returns
/// what was made, larger than `box` as a rule (the caller scales it down), or null. When no
/// size of the cache covers `box`, or the picture came from no file, it is MakeThumbnail for
/// `box` and nothing is stored.
[[nodiscard]] QImage MakeCachedThumbnail(const ThumbnailCache& cache, const std::filesystem::path& path,
                                         JpegPicture& picture, QSize box);
