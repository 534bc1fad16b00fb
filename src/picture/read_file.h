#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "picture/file_identity.h"

/// The largest picture file read into memory.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{256} << 20;

/// The whole content of a regular file of at most kMaxPictureFileBytes, opened read-only
/// and without blocking. Throws PictureError when it cannot be opened, is not a regular
/// file, is too big, cannot be read or changes while being read.
[[nodiscard]] std::vector<unsigned char> ReadPictureFile(const std::filesystem::path& path);

/// A picture file opened as ReadPictureFile opens it, read a part at a time: the version is
/// known before anything is read. Throws PictureError as ReadPictureFile does.
class PictureFileReader {
public:
    explicit PictureFileReader(const std::filesystem::path& path);
    ~PictureFileReader();
    PictureFileReader(const PictureFileReader&) = delete;
    PictureFileReader& operator=(const PictureFileReader&) = delete;

    /// What fstat gave the descriptor when it was opened.
    [[nodiscard]] const FileIdentity& identity() const { return identity_; }
    /// Reads on into `bytes` (what was read so far) until it holds `most` bytes or the size
    /// fstat gave, whichever is smaller. Throws PictureError when a read fails or the file
    /// ends before that: it was cut short since it was opened.
    void ReadInto(std::vector<unsigned char>& bytes, std::size_t most);
    /// Throws PictureError unless fstat still gives identity(): what was read may mix two
    /// versions of the file.
    void CheckUnchanged() const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    FileIdentity identity_;
};
