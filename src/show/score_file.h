#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Which version of a file is at a name: a new file renamed there, or a write to it, gives
/// another stamp.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_s = 0;
    std::int64_t modified_ns = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// The most a score file may hold: the fullest sheet's text fits with room to spare.
inline constexpr std::size_t kMostScoreFileBytes = std::size_t{16} << 20;

struct ScoreFileBytes {
    std::string bytes;
    FileStamp stamp;
};

/// The bytes of the file at `path` (a link is followed); none when nothing is there (the
/// name or a folder on its way is missing, or a folder on its way is a file).
/// Opened without blocking and read only when it is a regular file of at most
/// kMostScoreFileBytes, so that a FIFO or a device under the name cannot stall or flood the
/// read. Throws ScoreFileError when it cannot be read, or changed while being read.
[[nodiscard]] std::optional<ScoreFileBytes> ReadScoreFile(const std::filesystem::path& path);

/// The stamp of what is at `path` (a link is followed); none when nothing is there. Throws
/// ScoreFileError when that cannot be told.
[[nodiscard]] std::optional<FileStamp> StampAt(const std::filesystem::path& path);

/// Puts `bytes` at `path` whole or not at all: written to a new file in the same folder,
/// flushed to the disk, renamed over whatever was at `path`, the folder flushed too. Returns
/// the new file's stamp. Throws ScoreFileError, leaving what was at `path` as it was and no
/// new file behind.
FileStamp WriteFileWhole(const std::filesystem::path& path, std::string_view bytes);

/// Makes the folder and each missing folder above it, for the user alone (0700); folders
/// that exist stay as they are. Throws ScoreFileError.
void MakeFolders(const std::filesystem::path& folder);
