#pragma once

#include <filesystem>
#include <optional>

class QMimeData;

/// The folder a drag carries when it carries exactly one URL and that URL names a local
/// folder (links followed); nothing for files, several URLs, remote URLs or other data.
[[nodiscard]] std::optional<std::filesystem::path> DroppedFolder(const QMimeData* mime);
