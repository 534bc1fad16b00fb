#include "show/score_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "show/score_error.h"
#include "show/score_points.h"
#include "show/scores.h"

namespace fs = std::filesystem;

namespace {

// The fullest sheet's text: its heading ("ラウンド " is 13 bytes), then each team's line of a
// name of 4-byte characters and cells as wide as "99999.5".
constexpr std::size_t kMostCellBytes = 7;
static_assert(kMostHalfPoints == 199'999, "kMostCellBytes is the width of the most points");
constexpr std::size_t kMostHeadingBytes = 9 + ScoreSheet::kMostRounds * (1 + 13 + 2) + 1;
constexpr std::size_t kMostLineBytes =
    ScoreSheet::kMostNameLength * 4 + ScoreSheet::kMostRounds * (1 + kMostCellBytes) + 1;
static_assert(kMostHeadingBytes + ScoreSheet::kMostTeams * kMostLineBytes < kMostScoreFileBytes,
              "every sheet this program writes can be read again");

/// The error's reason in Japanese where the host can do something about it.
std::string Reason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "許可がありません";
    case ENOSPC:
    case EDQUOT:
        return "ディスクに空きがありません";
    case EROFS:
        return "読み取り専用のファイルシステムです";
    case EISDIR:
        return "同じ名前のフォルダがあります";
    case ENOENT:
        return "フォルダがありません";
    case ENOTDIR:
        return "途中の名前がフォルダではありません";
    case EFBIG:
        return "ファイルが大きすぎます";
    case ENAMETOOLONG:
        return "名前が長すぎます";
    case EIO:
        return "入出力エラーです";
    default:
        return std::strerror(error);
    }
}

[[noreturn]] void Fail(int error) {
    throw ScoreFileError(Reason(error));
}

FileStamp StampOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size), std::int64_t{status.st_mtim.tv_sec},
            std::int64_t{status.st_mtim.tv_nsec}};
}

/// Closes the descriptor when it goes, unless it was closed by hand.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int Get() const { return fd_; }
    /// Closes now; a failed close can mean the data never reached the file.
    [[nodiscard]] int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

/// The new file, removed when it goes unless it was renamed into place.
class NewFile {
public:
    explicit NewFile(std::string path) : path_(std::move(path)) {}
    ~NewFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    void Placed() { path_.clear(); }

private:
    std::string path_;
};

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

/// Makes the rename itself last through a power cut. Some file systems cannot flush a folder;
/// the file is in place either way, so that is no failed save.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<ScoreFileBytes> ReadScoreFile(const fs::path& path) {
    // Non-blocking so that a FIFO under the name cannot stall the open; it is refused below.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        // A name below a file names nothing, as a missing one does.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        Fail(errno);
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) Fail(errno);
    if (!S_ISREG(status.st_mode)) throw ScoreFileError("ファイルではありません（フォルダや装置など）");
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > kMostScoreFileBytes) {
        throw ScoreFileError("大きすぎます（" + std::to_string(kMostScoreFileBytes >> 20) + " MiB まで）");
    }
    ScoreFileBytes file{std::string(static_cast<std::size_t>(status.st_size), '\0'), StampOf(status)};
    // Reads what fstat promised and no more, so a file that grows cannot pass the limit.
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t got = ::read(fd.Get(), file.bytes.data() + done, file.bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (got == 0) throw ScoreFileError("読んでいる間に短くなりました");
        done += static_cast<std::size_t>(got);
    }
    if (::fstat(fd.Get(), &status) != 0) Fail(errno);
    if (StampOf(status) != file.stamp) throw ScoreFileError("読んでいる間に書き換えられました");
    return file;
}

std::optional<FileStamp> StampAt(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail(errno);
    }
    return StampOf(status);
}

FileStamp WriteFileWhole(const fs::path& path, std::string_view bytes) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // Hidden, and unique to this write, so that two writers never share a new file.
    std::string temp = (folder / ("." + path.filename().native() + "-XXXXXX")).native();
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) Fail(errno);
    NewFile made(temp);
    WriteAll(fd.Get(), bytes);
    if (::fsync(fd.Get()) != 0) Fail(errno);
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) Fail(errno);
    if (fd.Close() != 0) Fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) Fail(errno);
    made.Placed();
    SyncFolder(folder);
    // As the name shows it now: a network file system may set the time only as it closes.
    struct stat placed {};
    return ::stat(path.c_str(), &placed) == 0 ? StampOf(placed) : StampOf(status);
}

void MakeFolders(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
    fs::path at;
    for (const auto& part : folder) {
        at /= part;
        if (part.empty() || at == at.root_path()) continue;
        if (::mkdir(at.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) Fail(errno);
        if (::stat(at.c_str(), &status) != 0) Fail(errno);
        if (!S_ISDIR(status.st_mode)) Fail(ENOTDIR);
    }
}
