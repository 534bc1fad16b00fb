#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// Where the desktop's shared thumbnail cache keeps a file's thumbnail: the cache's folder,
/// its sizes, and the name every program that shares it derives from the file's URI.

/// The sizes of thumbnail the cache keeps, each in a folder of its own.
enum class ThumbnailSize { Normal, Large, XLarge };

/// The side of the square a thumbnail of `size` fits into: 128, 256 or 512.
[[nodiscard]] int ThumbnailSide(ThumbnailSize size);
/// The folder of `size` under the cache's root: "normal", "large" or "x-large".
[[nodiscard]] const char* ThumbnailFolder(ThumbnailSize size);

/// The user's cache: $XDG_CACHE_HOME/thumbnails when that is an absolute path, else
/// $HOME/.cache/thumbnails (the home from the password database when HOME is not absolute);
/// nothing when there is no home either. Reads the environment on every call.
[[nodiscard]] std::optional<std::filesystem::path> UserThumbnailRoot();

/// The canonical URI of a local file: "file://" and the absolute path with "." and ".."
/// resolved by name (links are kept, as a file manager shows them), each byte that is not
/// an unreserved or path character of RFC 2396 percent-encoded in upper-case hex.
[[nodiscard]] std::string FileUri(const std::filesystem::path& path);

/// The name of the cache's entry for `uri`: the MD5 of the URI's bytes in lower-case hex,
/// then ".png".
[[nodiscard]] std::string ThumbnailFileName(std::string_view uri);
