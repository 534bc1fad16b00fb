#pragma once

#include <chrono>
#include <filesystem>

/// Tells when some reader has opened a file and closed it again, so that a test can change
/// the file only after the program has read it ahead (its decode is then of the old version).
class ReadWatch {
public:
    explicit ReadWatch(const std::filesystem::path& file);
    ~ReadWatch();
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;

    /// Runs the event loop until the file has been read or `limit` has passed; true when read.
    bool WaitForRead(std::chrono::milliseconds limit);

private:
    int fd_ = -1;
};
