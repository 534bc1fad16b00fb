/*
 * Gives the thumbnail cache tests their fixtures. These are scoped environment changes, raw file
 * reading and writing, test JPEGs, PNG entries built through Qt or byte by byte with computed
 * chunk CRCs, and thumbnails made and stored through the real cache. It also lists folders, takes
 * recursive snapshots that show any change, and runs code in forked children, optionally as an
 * unprivileged user. Home ties these together: it makes a temporary home and points XDG_CACHE_HOME
 * into it, then restores the variable before the folder is deleted.
 */
#include "thumbnail_cache_kit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QImageWriter>
#include <QString>

#include "jpeg_maker.h"
#include "picture/jpeg_picture.h"
#include "picture/thumbnail.h"
#include "picture/thumbnail_names.h"

namespace cache_kit {

// The old value is copied before setenv, which may change the storage getenv's pointer refers to.
// An unset variable leaves old_ empty, so the destructor unsets it again.
ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
        old_ = old;
    }
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WritePicture(const std::filesystem::path& path, QSize size) {
    WriteBytes(path, jpeg_maker::Encode(jpeg_maker::TestImage(size.width(), size.height())));
}

// The modification time is kept in whole seconds (tv_sec only) and the size in bytes; a file that
// cannot be stat'ed aborts.
Keys KeysOf(const std::filesystem::path& picture) {
    struct stat status {};
    if (::stat(picture.c_str(), &status) != 0) {
        std::abort();
    }
    return {{"Thumb::URI", FileUri(picture)},
            {"Thumb::MTime", std::to_string(status.st_mtim.tv_sec)},
            {"Thumb::Size", std::to_string(status.st_size)}};
}

Bytes EntryPng(QSize size, const Keys& keys) {
    // setText makes the PNG writer store each key and value as a text entry in the file.
    QImage image = jpeg_maker::TestImage(size.width(), size.height()).convertToFormat(QImage::Format_ARGB32);
    for (const auto& [key, value] : keys) {
        image.setText(QString::fromStdString(key), QString::fromStdString(value));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        std::abort();
    }
    return Bytes(data.begin(), data.end());
}

namespace {

[[nodiscard]] std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    // Bitwise CRC-32 as PNG uses it, with all bits inverted at start and end. 0u - (crc & 1u) is
    // all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only
    // then.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void PutBig32(Bytes& out, std::uint32_t value) {
    // Most significant byte first, the order PNG stores integers in.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

Bytes PngChunk(const char (&type)[5], const Bytes& data) {
    Bytes chunk;
    PutBig32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The CRC covers the type and data but not the 4-byte length, hence the offset of 4.
    PutBig32(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
    return chunk;
}

Bytes PngClaiming(unsigned width, unsigned height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    // 8-bit RGBA, deflate, adaptive filters, not interlaced.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    // The IDAT payload is fixed and independent of width and height, so the file stays small
    // whatever size the header claims.
    for (const Bytes& chunk :
         {PngChunk("IHDR", header), PngChunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}),
          PngChunk("IEND", {})}) {
        png.insert(png.end(), chunk.begin(), chunk.end());
    }
    return png;
}

Bytes WithChunkBeforeEnd(const Bytes& png, const Bytes& chunk) {
    // Takes the last 12 bytes to be the end chunk (length, type and CRC with no data), and puts
    // the new chunk just before them.
    Bytes out(png.begin(), png.end() - 12);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.end() - 12, png.end());
    return out;
}

Made MakeForCache(const std::filesystem::path& path, QSize box) {
    const auto picture = JpegPicture::Load(path);
    // A picture for which CacheBox gives no box aborts the test process.
    const std::optional<QSize> cache_box = CacheBox(picture->size(), box);
    if (!cache_box) {
        std::abort();
    }
    return {path, picture->identity(), picture->size(), MakeThumbnail(*picture, *cache_box)};
}

bool Store(const ThumbnailCache& cache, const Made& made) {
    return cache.Store(made.path, made.version, made.picture_size, made.thumbnail);
}

bool StoreThumbnailOf(const ThumbnailCache& cache, const std::filesystem::path& path, QSize box) {
    return Store(cache, MakeForCache(path, box));
}

unsigned Mode(const std::filesystem::path& path) {
    struct stat status {};
    // lstat reports a symbolic link's own mode, and a missing path gives 0. The mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file type.
    if (::lstat(path.c_str(), &status) != 0) {
        return 0;
    }
    return status.st_mode & 07777;
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder yields an empty list instead of
    // throwing; sorting makes the order independent of the directory's.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Each path gives one line of metadata, a content digest for regular files, and lines for its
// children in sorted name order. lstat keeps links from being followed, so recursion enters only
// real directories. A path that vanished is recorded as gone.
void SnapshotInto(const std::filesystem::path& path, const std::string& name, std::vector<std::string>& out) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        out.push_back(name + " gone");
        return;
    }
    char line[256];
    // Nanosecond modification times, so a rewrite with the same bytes still changes the snapshot.
    std::snprintf(line, sizeof line, " mode %o uid %u gid %u size %lld mtime %lld.%09ld", status.st_mode,
                  status.st_uid, status.st_gid, static_cast<long long>(status.st_size),
                  static_cast<long long>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec);
    out.push_back(name + line);
    if (S_ISREG(status.st_mode)) {
        const Bytes bytes = ReadBytes(path);
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
        out.push_back(name + " content " + digest.toHex().toStdString());
    } else if (S_ISDIR(status.st_mode)) {
        for (const std::string& child : Names(path)) {
            SnapshotInto(path / child, name + "/" + child, out);
        }
    }
}

}  // namespace

std::vector<std::string> Snapshot(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    SnapshotInto(folder, ".", out);
    return out;
}

int RunInChild(const std::function<int()>& body) {
    // Flushes every stdio stream before fork, so buffered output is not written twice, once by
    // each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return 99;
    }
    // The child leaves through _exit with body's result, skipping atexit handlers and the flush of
    // stdio buffers copied from the parent. The parent returns 99 if fork fails and 98 if the
    // child cannot be reaped or did not exit normally.
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return 98;
    }
    return WEXITSTATUS(status);
}

int RunUnprivileged(const std::function<int()>& body) {
    return RunInChild([&] {
        // Supplementary groups go first and the group id before the user id, since after setuid
        // the process can no longer change them. Any failure gives 77.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 77;
        }
        // A still-root effective id after the calls also gives 77 rather than running body as
        // root.
        if (::geteuid() == 0) return 77;
        return body();
    });
}

// dir_ is declared before cache_home_, so the folder exists when XDG_CACHE_HOME is pointed into
// it, and on destruction the variable is restored before the folder is removed.
Home::Home() : cache_home_("XDG_CACHE_HOME", (dir_.path() / "cache").string()) {
    std::filesystem::create_directory(pictures());
}

std::filesystem::path Home::EntryOf(const std::filesystem::path& picture, const std::string& size) const {
    return root() / size / ThumbnailFileName(FileUri(picture));
}

std::filesystem::path Home::FailureFolder() const {
    const std::vector<std::string> names = Names(root() / "fail");
    // An empty path unless the fail folder holds exactly one entry; none or several give no single
    // answer.
    return names.size() == 1 ? root() / "fail" / names.front() : std::filesystem::path();
}

}  // namespace cache_kit
