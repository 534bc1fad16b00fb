#pragma once

#include <cstdint>
#include <span>

#include <QImage>
#include <QSize>

/// The most pixels a picture (and a decode of it) may have to be drawn.
inline constexpr std::uint64_t kMaxDecodePixels = std::uint64_t{64} << 20;
/// The most scans a picture may have to be drawn.
inline constexpr int kMaxScans = 100;

/// `bytes` decoded as Format_RGB32 at the smallest DCT scale (n/8, n = 1..16) whose output
/// covers `target` in both dimensions, or at the largest scale within the limits when none
/// does. Keeps no state, so any thread may call it. Throws PictureError when the picture
/// is unreadable, damaged (libjpeg warns) or over a limit.
[[nodiscard]] QImage DecodeJpeg(std::span<const unsigned char> bytes, QSize target);
