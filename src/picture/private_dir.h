#pragma once

#include <filesystem>

/// A file descriptor, closed with it; -1 when there is none.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/// The directory at the absolute `path`, made with its missing parents (0700) when it does
/// not exist; links on the way are followed. Invalid when it cannot be opened or made.
[[nodiscard]] UniqueFd OpenOrMakeDirectory(const std::filesystem::path& path);

/// The directory `name` in the directory `parent`, made 0700 when it is missing, but only
/// when it is this user's own: refused (invalid) when `name` is a link, not a directory,
/// owned by someone else or writable by its group or others, or cannot be opened or made.
[[nodiscard]] UniqueFd OpenPrivateDirectory(int parent, const char* name);
