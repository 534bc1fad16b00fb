#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <QImage>

/// The largest thumbnail file read: a 512 x 512 RGBA PNG is at most about 1 MiB.
inline constexpr std::size_t kMaxThumbnailPngBytes = std::size_t{4} << 20;

/// The PNG at `path` with its text keys (QImage::text), or a null image unless it is a
/// regular file of at most kMaxThumbnailPngBytes (opened as ReadPictureFile opens a picture),
/// at most `max_side` pixels on either side by its header, and decodes whole. Checks the
/// header before decoding anything.
[[nodiscard]] QImage ReadThumbnailPng(const std::filesystem::path& path, int max_side);

/// Writes `image` and its text keys as a PNG named `name` in the directory `dir`: under a
/// temporary name beside it, mode 0600, then renamed over `name`, so that a reader finds the
/// old file or the new one, whole. False when anything fails; the temporary file is gone then.
[[nodiscard]] bool WriteThumbnailPng(int dir, const std::string& name, const QImage& image);
