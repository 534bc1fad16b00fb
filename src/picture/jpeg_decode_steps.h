#pragma once

#include <QImage>

#include "picture/jpeg_context.h"

/// The steps DecodeJpeg and DecodeRegion share, so that both refuse and decode a picture alike.
/// Each one runs inside RunJpegStep unless it says otherwise.

inline constexpr int kScaleDenominator = 8;
inline constexpr int kMaxScaleNumerator = 16;

/// Opens the picture (OpenJpeg), fails when it has more than kMaxDecodePixels, and asks for
/// four bytes a pixel: BGRA in the byte order of Format_RGB32, or CMYK for CMYK and YCCK
/// pictures (FinishColours turns those into RGB).
void OpenForDecode(JpegContext& ctx);

/// Sets the DCT scale to numerator/8 and computes the output size for it.
void SetDecodeScale(jpeg_decompress_struct& cinfo, int numerator);

/// Starts the body: from here a warning means damage and the scan limits hold (kMaxScans,
/// kMaxScanWork). Fails when the output is not four bytes a pixel of the size planned.
void StartBody(JpegContext& ctx);

/// Outside a step: turns a CMYK output into RGB; does nothing to any other.
void FinishColours(QImage& image, const jpeg_decompress_struct& cinfo);

/// Outside a step: throws the PictureError for the message the failed step left.
[[noreturn]] void FailDecode(const JpegContext& ctx);
