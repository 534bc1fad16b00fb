/*
 * Watches one file through a non-blocking inotify descriptor for a close that follows a read-only
 * open. It then polls that descriptor in short slices while pumping the Qt event loop.
 */
#include "read_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>

ReadWatch::ReadWatch(const std::filesystem::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_CLOSE_NOWRITE) < 0) {
        ::close(fd_);
        // If the watch cannot be added, the descriptor is dropped, so WaitForRead returns false at
        // once.
        fd_ = -1;
    }
}

ReadWatch::~ReadWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool ReadWatch::WaitForRead(std::chrono::milliseconds limit) {
    if (fd_ < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        pollfd p{fd_, POLLIN, 0};
        // A 5 ms poll lets queued Qt events run between checks. Any pending inotify event counts
        // as the read.
        if (::poll(&p, 1, 5) > 0) return true;
    }
    return false;
}
