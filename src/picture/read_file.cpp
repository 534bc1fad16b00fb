#include "read_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include "picture_error.h"

namespace {

/// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

[[nodiscard]] std::string DisplayName(const std::filesystem::path& path)
{
    // The name may not be valid UTF-8; the message must be.
    return QFile::decodeName(path.c_str()).toStdString();
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what)
{
    throw PictureError("Cannot read \"" + DisplayName(path) + "\": " + what);
}

[[nodiscard]] std::int64_t Nanoseconds(const timespec& time)
{
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::vector<unsigned char> ReadPictureFile(const std::filesystem::path& path)
{
    return ReadPictureFileWithIdentity(path).bytes;
}

PictureFile ReadPictureFileWithIdentity(const std::filesystem::path& path)
{
    // Non-blocking so that a FIFO or a device slipped in under a picture's name cannot
    // stall the open; such files are refused just below.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        Fail(path, std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        Fail(path, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        Fail(path, "not a regular file");
    }
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > kMaxPictureFileBytes) {
        Fail(path, "the file is larger than 256 MiB");
    }

    // Reads what fstat promised and no more: a file that grows while being read cannot
    // push the buffer past the limit, and one that shrinks just ends early.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(path, std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                                static_cast<std::uint64_t>(status.st_ino),
                                static_cast<std::int64_t>(status.st_size),
                                Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
    return {std::move(bytes), identity};
}
