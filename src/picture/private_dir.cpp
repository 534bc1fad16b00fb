#include "picture/private_dir.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

[[nodiscard]] bool MakeDirectory(int parent, const char* name) {
    if (::mkdirat(parent, name, 0700) == 0) {
        return true;
    }
    // Another program may have made it a moment ago; it is checked once opened.
    return errno == EEXIST;
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

UniqueFd OpenOrMakeDirectory(const std::filesystem::path& path) {
    if (!path.is_absolute()) {
        return UniqueFd();
    }
    UniqueFd dir(::open(path.c_str(), kDirectoryFlags));
    if (dir.valid() || errno != ENOENT) {
        return dir;
    }
    // One component at a time from the root, so that only what is missing is made.
    std::filesystem::path made = path.root_path();
    for (const std::filesystem::path& part : path.relative_path()) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return UniqueFd();
        }
    }
    return UniqueFd(::open(path.c_str(), kDirectoryFlags));
}

UniqueFd OpenPrivateDirectory(int parent, const char* name) {
    UniqueFd dir(::openat(parent, name, kDirectoryFlags | O_NOFOLLOW));
    bool made = false;
    if (!dir.valid() && errno == ENOENT) {
        if (!MakeDirectory(parent, name)) {
            return UniqueFd();
        }
        made = true;
        dir = UniqueFd(::openat(parent, name, kDirectoryFlags | O_NOFOLLOW));
    }
    if (!dir.valid()) {
        return dir;
    }
    struct stat status {};
    if (::fstat(dir.get(), &status) != 0 || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Someone else could swap or read what is written there.
        return UniqueFd();
    }
    // Exactly 0700 whatever the umask, but only for what was made here: the user's own
    // directories keep the modes they were given.
    if (made && (status.st_mode & 07777) != 0700 && ::fchmod(dir.get(), 0700) != 0) {
        return UniqueFd();
    }
    return dir;
}
