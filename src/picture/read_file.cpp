#include "picture/read_file.h"

#include <algorithm>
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

#include "picture/picture_error.h"

namespace {

[[nodiscard]] std::string DisplayName(const std::filesystem::path& path) {
    // The name may not be valid UTF-8; the message must be.
    return QFile::decodeName(path.c_str()).toStdString();
}

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& what) {
    throw PictureError("Cannot read \"" + DisplayName(path) + "\": " + what);
}

[[nodiscard]] FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            std::int64_t{status.st_mtim.tv_sec},
            status.st_mtim.tv_nsec,
            std::int64_t{status.st_ctim.tv_sec},
            status.st_ctim.tv_nsec};
}

}  // namespace

std::vector<unsigned char> ReadPictureFile(const std::filesystem::path& path) {
    PictureFileReader file(path);
    std::vector<unsigned char> bytes;
    file.ReadInto(bytes, kMaxPictureFileBytes);
    file.CheckUnchanged();
    return bytes;
}

PictureFileReader::PictureFileReader(const std::filesystem::path& path) : path_(path) {
    // Non-blocking so that a FIFO or a device slipped in under a picture's name cannot
    // stall the open; such files are refused just below.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        Fail(path, std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        const int error = errno;
        ::close(fd_);
        Fail(path, std::strerror(error));
    }
    const char* refusal = nullptr;
    if (!S_ISREG(status.st_mode)) {
        refusal = "not a regular file";
    } else if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > kMaxPictureFileBytes) {
        refusal = "the file is larger than 256 MiB";
    }
    if (refusal != nullptr) {
        ::close(fd_);
        Fail(path, refusal);
    }
    identity_ = IdentityOf(status);
}

PictureFileReader::~PictureFileReader() {
    ::close(fd_);
}

void PictureFileReader::ReadInto(std::vector<unsigned char>& bytes, std::size_t most) {
    // Reads what fstat promised and no more: a file that grows while being read cannot
    // push the buffer past the limit. One that ends early is not the version opened.
    const std::size_t want = std::min(most, static_cast<std::size_t>(identity_.size));
    std::size_t done = bytes.size();
    if (done >= want) {
        return;
    }
    bytes.resize(want);
    while (done < want) {
        const ssize_t got = ::read(fd_, bytes.data() + done, want - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            // Nothing half-read leaves here.
            bytes.clear();
            Fail(path_, std::strerror(error));
        }
        if (got == 0) {
            bytes.clear();
            Fail(path_, "the file was cut short while being read");
        }
        done += static_cast<std::size_t>(got);
    }
}

void PictureFileReader::CheckUnchanged() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        Fail(path_, std::strerror(errno));
    }
    if (IdentityOf(status) != identity_) {
        Fail(path_, "the file changed while being read");
    }
}
