#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <QByteArray>

/// What a folder holds, recursively, as far as a reader could have changed it.
struct EntryState {
    std::string type;  // "file", "dir", "link -> target", "fifo", ...
    long long size = 0;
    long long mtime_ns = 0;
    QByteArray sha256;  // files only
    friend bool operator==(const EntryState&, const EntryState&) = default;
};

using FolderSnapshot = std::map<std::string, EntryState>;

/// Every entry under `folder` by relative path, links not followed.
[[nodiscard]] FolderSnapshot Snapshot(const std::filesystem::path& folder);

/// A readable account of how `after` differs from `before`; empty when they agree.
[[nodiscard]] std::string Differences(const FolderSnapshot& before, const FolderSnapshot& after);
