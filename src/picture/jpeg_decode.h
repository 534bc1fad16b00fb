#pragma once

#include <cstdint>
#include <span>

#include <QImage>
#include <QSize>

/// The most pixels a picture (and a decode of it) may have to be drawn.
inline constexpr std::uint64_t kMaxDecodePixels = std::uint64_t{64} << 20;
/// The most scans a picture may have to be drawn.
inline constexpr int kMaxScans = 100;
/// The most decoding work a picture may take to be drawn, counted per scan as its blocks
/// times (coefficients in the scan + kScanWorkPerBlock). Enough for a 64-megapixel colour
/// photo in the usual progressive codings (4:2:0 or 4:4:4; CMYK up to some 45 megapixels);
/// a file that repeats full scans over a big frame stops after two seconds or so instead of
/// decoding the same coefficients a hundred times.
inline constexpr std::uint64_t kMaxScanWork = 12 * kMaxDecodePixels;
/// What visiting one block in one scan costs besides its coefficients, in coefficients.
inline constexpr std::uint64_t kScanWorkPerBlock = 16;

/// `bytes` decoded as Format_RGB32 at the smallest DCT scale (n/8, n = 1..16) whose output
/// covers `target` in both dimensions, or at the largest scale within the limits when none
/// does. Keeps no state, so any thread may call it. Throws PictureError when the picture
/// is unreadable, damaged (libjpeg warns) or over a limit.
[[nodiscard]] QImage DecodeJpeg(std::span<const unsigned char> bytes, QSize target);

/// DecodeJpeg for a glance: the same, except that a progressive picture decoded at 1/8 is
/// output as soon as the scans its output reads are in. At 1/8 a block becomes one pixel,
/// its DC, except that the chroma of 4:2:0 and 4:2:2 is scaled up by its inverse DCT, which
/// reads all its coefficients; most files send those early (the standard progression: the
/// DC, a little luma AC, the chroma's AC), before the bulk of the luma's AC. The precision
/// still to come changes the output by a level or two. Damage past those scans goes unseen.
[[nodiscard]] QImage DecodeJpegGlance(std::span<const unsigned char> bytes, QSize target);
