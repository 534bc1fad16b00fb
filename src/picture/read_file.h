#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "file_identity.h"

/// The largest picture file read into memory.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{256} << 20;

/// The whole content of a regular file of at most kMaxPictureFileBytes, opened read-only
/// and without blocking. Throws PictureError when it cannot be opened, is not a regular
/// file, is too big or cannot be read.
[[nodiscard]] std::vector<unsigned char> ReadPictureFile(const std::filesystem::path& path);

/// A file's content and the identity that fstat gave the descriptor it was read from.
struct PictureFile {
    std::vector<unsigned char> bytes;
    FileIdentity identity;
};

/// ReadPictureFile, also telling which version of the file was read.
[[nodiscard]] PictureFile ReadPictureFileWithIdentity(const std::filesystem::path& path);

/// A picture file opened as ReadPictureFile opens it, read a part at a time: the version is
/// known before anything is read. Throws PictureError as ReadPictureFile does.
class PictureFileReader {
public:
    explicit PictureFileReader(const std::filesystem::path& path);
    ~PictureFileReader();
    PictureFileReader(const PictureFileReader&) = delete;
    PictureFileReader& operator=(const PictureFileReader&) = delete;

    /// What fstat gave the descriptor.
    [[nodiscard]] const FileIdentity& identity() const { return identity_; }
    /// Reads on into `bytes` (what was read so far) until it holds `most` bytes, the size
    /// fstat gave, or the file ends, whichever comes first.
    void ReadInto(std::vector<unsigned char>& bytes, std::size_t most);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    FileIdentity identity_;
};
