#include "picture/thumbnail_cache.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <sys/stat.h>

#include <QString>

#include "picture/fit.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "picture/private_dir.h"
#include "picture/read_file.h"
#include "picture/thumbnail.h"
#include "picture/thumbnail_names.h"
#include "picture/thumbnail_png.h"

namespace {

/// Each version keeps its failures apart: a later one may thumbnail what this one cannot.
constexpr char kFailureFolder[] = "sorimbel-" SORIMBEL_VERSION;
/// A failure entry is a 1 x 1 picture; one of another program may be a little larger.
constexpr int kMaxFailureSide = 16;

constexpr ThumbnailSize kReadSizes[] = {ThumbnailSize::Normal, ThumbnailSize::Large, ThumbnailSize::XLarge};
constexpr ThumbnailSize kWriteSizes[] = {ThumbnailSize::Large, ThumbnailSize::XLarge};

/// Where the cache knows a picture by: its URI and the entry's file name.
struct EntryName {
    std::string uri;
    std::string file;
    /// The folder the picture is in.
    std::filesystem::path folder;
};

[[nodiscard]] std::optional<EntryName> NameOf(const std::filesystem::path& path) {
    try {
        EntryName name;
        name.uri = FileUri(path);
        name.file = ThumbnailFileName(name.uri);
        name.folder = std::filesystem::absolute(path).lexically_normal().parent_path();
        return name;
    } catch (const std::filesystem::filesystem_error&) {
        // A relative path with the working directory gone.
        return std::nullopt;
    }
}

[[nodiscard]] std::optional<FileIdentity> OpenedVersion(const std::filesystem::path& path) {
    try {
        return PictureFileReader(path).identity();
    } catch (const PictureError&) {
        return std::nullopt;
    }
}

[[nodiscard]] std::optional<qint64> Number(const QImage& image, const char* key) {
    const QString text = image.text(QString::fromLatin1(key));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

/// True when `entry` is of `uri` as the picture is now: the same URI and modification time
/// (both required), and the same size when it records one.
[[nodiscard]] bool IsCurrent(const QImage& entry, const std::string& uri, const FileIdentity& version) {
    if (entry.text(QStringLiteral("Thumb::URI")) != QString::fromStdString(uri)) {
        return false;
    }
    if (Number(entry, "Thumb::MTime") != version.modified_s) {
        return false;
    }
    if (!entry.text(QStringLiteral("Thumb::Size")).isEmpty() && Number(entry, "Thumb::Size") != version.size) {
        return false;
    }
    return true;
}

/// The picture's size as the entry records it; invalid when it does not.
[[nodiscard]] QSize RecordedSize(const QImage& entry) {
    const std::optional<qint64> width = Number(entry, "Thumb::Image::Width");
    const std::optional<qint64> height = Number(entry, "Thumb::Image::Height");
    constexpr qint64 kMost = std::numeric_limits<int>::max();
    if (!width || !height || *width <= 0 || *height <= 0 || *width > kMost || *height > kMost) {
        return QSize();
    }
    return QSize(static_cast<int>(*width), static_cast<int>(*height));
}

/// True when a thumbnail of `thumbnail` pixels shows a picture of `picture` pixels (invalid
/// when unknown) fitted into `box` without being enlarged. The picture need never be larger
/// than it is, so a thumbnail at its full size covers any box.
[[nodiscard]] bool Covers(QSize thumbnail, QSize picture, QSize box) {
    const QSize shape = picture.isValid() ? picture : thumbnail;
    const FitRect fit = FitPicture(shape.width(), shape.height(), box.width(), box.height());
    QSize wanted(fit.width, fit.height);
    if (picture.isValid()) {
        wanted = wanted.boundedTo(picture);
    }
    return thumbnail.width() >= wanted.width() && thumbnail.height() >= wanted.height();
}

/// The box a thumbnail for the `side` folder is made in: that square, or the picture's own
/// size when it is smaller, for a thumbnail is never enlarged.
[[nodiscard]] QSize BoxFor(QSize picture, int side) {
    return picture.width() <= side && picture.height() <= side ? picture : QSize(side, side);
}

/// The size MakeThumbnail gives a picture of `picture` pixels in `box`.
[[nodiscard]] QSize FittedInto(QSize picture, QSize box) {
    const FitRect fit = FitPicture(picture.width(), picture.height(), box.width(), box.height());
    return QSize(std::max(1, fit.width), std::max(1, fit.height));
}

[[nodiscard]] bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// True when writing into `dir`, made with whatever parents it lacks, would change the
/// entries of `folder`: the first of `dir` and its parents that exists is the folder.
[[nodiscard]] bool WouldWriteInto(const std::filesystem::path& dir, const struct stat& folder) {
    for (std::filesystem::path p = dir;; p = p.parent_path()) {
        struct stat status {};
        if (::stat(p.c_str(), &status) == 0) {
            return SameFile(status, folder);
        }
        if (p == p.parent_path()) {
            return false;
        }
    }
}

/// True when `folder` is `root` or lies within it: a picture in the cache is never cached.
[[nodiscard]] bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& root) {
    struct stat cache {};
    if (::stat(root.c_str(), &cache) != 0) {
        return false;
    }
    for (std::filesystem::path p = folder;; p = p.parent_path()) {
        struct stat status {};
        if (::stat(p.c_str(), &status) == 0 && SameFile(status, cache)) {
            return true;
        }
        if (p == p.parent_path()) {
            return false;
        }
    }
}

/// True when the cache may write `dir` under `root` for a picture in `folder`.
[[nodiscard]] bool KeepsClearOf(const std::filesystem::path& folder, const std::filesystem::path& root,
                                const std::filesystem::path& dir) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        // What cannot be told apart from the picture's folder is kept out of.
        return false;
    }
    return !WouldWriteInto(dir, status) && !IsWithin(folder, root);
}

/// `image` with the keys that tie it to `version` of the picture at `uri`.
[[nodiscard]] QImage WithKeys(QImage image, const std::string& uri, const FileIdentity& version) {
    image.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uri));
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(version.modified_s));
    image.setText(QStringLiteral("Thumb::Size"), QString::number(version.size));
    image.setText(QStringLiteral("Thumb::Mimetype"), QStringLiteral("image/jpeg"));
    image.setText(QStringLiteral("Software"), QStringLiteral("Sorimbel " SORIMBEL_VERSION));
    return image;
}

}  // namespace

ThumbnailCache::ThumbnailCache(std::filesystem::path root) : root_(std::move(root)) {}

ThumbnailCache ThumbnailCache::ForUser() {
    return ThumbnailCache(UserThumbnailRoot().value_or(std::filesystem::path()));
}

CachedThumbnail ThumbnailCache::Lookup(const std::filesystem::path& path, QSize box) const {
    CachedThumbnail found;
    if (root_.empty() || box.isEmpty()) {
        return found;
    }
    // A picture this user cannot read has no thumbnail to show them, even a cached one.
    found.picture = OpenedVersion(path);
    const std::optional<EntryName> name = NameOf(path);
    if (!found.picture || !name) {
        return found;
    }
    for (const ThumbnailSize size : kReadSizes) {
        const QImage entry = ReadThumbnailPng(root_ / ThumbnailFolder(size) / name->file, ThumbnailSide(size));
        if (entry.isNull() || !IsCurrent(entry, name->uri, *found.picture)) {
            continue;
        }
        const QSize recorded = RecordedSize(entry);
        if (!Covers(entry.size(), recorded, box)) {
            continue;
        }
        found.state = CachedThumbnail::State::Found;
        found.image = entry.convertToFormat(QImage::Format_RGB32);
        found.picture_size = recorded.isValid() ? recorded : entry.size();
        return found;
    }
    const QImage failure = ReadThumbnailPng(root_ / "fail" / kFailureFolder / name->file, kMaxFailureSide);
    if (!failure.isNull() && IsCurrent(failure, name->uri, *found.picture)) {
        found.state = CachedThumbnail::State::KnownToFail;
    }
    return found;
}

bool ThumbnailCache::Store(const std::filesystem::path& path, const FileIdentity& version, QSize picture_size,
                           const QImage& thumbnail) const {
    if (root_.empty() || version == FileIdentity{} || thumbnail.isNull() || picture_size.isEmpty()) {
        return false;
    }
    const auto size = std::find_if(std::begin(kWriteSizes), std::end(kWriteSizes), [&](ThumbnailSize s) {
        return FittedInto(picture_size, BoxFor(picture_size, ThumbnailSide(s))) == thumbnail.size();
    });
    const std::optional<EntryName> name = NameOf(path);
    if (size == std::end(kWriteSizes) || !name) {
        return false;
    }
    const char* folder = ThumbnailFolder(*size);
    if (!KeepsClearOf(name->folder, root_, root_ / folder)) {
        return false;
    }
    const UniqueFd base = OpenOrMakeDirectory(root_.parent_path());
    if (!base.valid()) {
        return false;
    }
    const UniqueFd cache = OpenPrivateDirectory(base.get(), root_.filename().c_str());
    if (!cache.valid()) {
        return false;
    }
    const UniqueFd dir = OpenPrivateDirectory(cache.get(), folder);
    if (!dir.valid()) {
        return false;
    }
    QImage entry = WithKeys(thumbnail.convertToFormat(QImage::Format_ARGB32), name->uri, version);
    entry.setText(QStringLiteral("Thumb::Image::Width"), QString::number(picture_size.width()));
    entry.setText(QStringLiteral("Thumb::Image::Height"), QString::number(picture_size.height()));
    return WriteThumbnailPng(dir.get(), name->file, entry);
}

bool ThumbnailCache::StoreFailure(const std::filesystem::path& path, const FileIdentity& version) const {
    if (root_.empty() || version == FileIdentity{}) {
        return false;
    }
    const std::optional<EntryName> name = NameOf(path);
    if (!name || !KeepsClearOf(name->folder, root_, root_ / "fail" / kFailureFolder)) {
        return false;
    }
    const UniqueFd base = OpenOrMakeDirectory(root_.parent_path());
    if (!base.valid()) {
        return false;
    }
    const UniqueFd cache = OpenPrivateDirectory(base.get(), root_.filename().c_str());
    if (!cache.valid()) {
        return false;
    }
    const UniqueFd failures = OpenPrivateDirectory(cache.get(), "fail");
    if (!failures.valid()) {
        return false;
    }
    const UniqueFd dir = OpenPrivateDirectory(failures.get(), kFailureFolder);
    if (!dir.valid()) {
        return false;
    }
    QImage empty(1, 1, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return WriteThumbnailPng(dir.get(), name->file, WithKeys(std::move(empty), name->uri, version));
}

std::optional<QSize> CacheBox(QSize picture_size, QSize box) {
    if (picture_size.isEmpty() || box.isEmpty()) {
        return std::nullopt;
    }
    for (const ThumbnailSize size : kWriteSizes) {
        const QSize cache_box = BoxFor(picture_size, ThumbnailSide(size));
        if (Covers(FittedInto(picture_size, cache_box), picture_size, box)) {
            return cache_box;
        }
    }
    return std::nullopt;
}

QImage MakeCachedThumbnail(const ThumbnailCache& cache, const std::filesystem::path& path, JpegPicture& picture,
                           QSize box) {
    if (picture.identity() == FileIdentity{}) {
        return MakeThumbnail(picture, box);
    }
    if (picture.size().isEmpty()) {
        // An empty file: nothing to thumbnail until it changes.
        (void)cache.StoreFailure(path, picture.identity());
        return QImage();
    }
    const std::optional<QSize> cache_box = CacheBox(picture.size(), box);
    if (!cache_box) {
        return MakeThumbnail(picture, box);
    }
    QImage thumbnail = MakeThumbnail(picture, *cache_box);
    if (thumbnail.isNull()) {
        (void)cache.StoreFailure(path, picture.identity());
    } else {
        (void)cache.Store(path, picture.identity(), picture.size(), thumbnail);
    }
    return thumbnail;
}
