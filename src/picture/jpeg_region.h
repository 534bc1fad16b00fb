#pragma once

#include <span>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

/// The part `region` of the picture in `bytes`, in the picture's upright pixels (after its
/// EXIF orientation), resampled smoothly to exactly `target` (Format_RGB32). Decoded at the
/// smallest DCT scale n/8 (n = 1..16) that gives the region at least `target` pixels, or the
/// largest when none does, and only as far as the region needs: the stored columns outside
/// it are cropped away (to the MCU), the rows above it skipped, and reading stops after its
/// last row (a progressive picture is still read whole, as its scans need). A region that
/// reaches past the picture is cut to it; one that misses the picture altogether throws. An
/// empty `target` gives a null image without reading the picture. The limits and errors are
/// DecodeJpeg's (PictureError), with kMaxDecodePixels counting the region's decoded pixels.
/// Keeps no state, so any thread may call it.
[[nodiscard]] QImage DecodeRegion(std::span<const unsigned char> bytes, QRect region, QSize target);

/// The region of an upright picture of `size` that a zoom of `factor` (8, 4, 2; 1 is the
/// whole picture) on `point` shows: the picture's size divided by `factor` (at least a
/// pixel), so that it fills the picture's own fitted rectangle, centred on `point` and
/// shifted as little as needed to stay inside the picture.
[[nodiscard]] QRect ZoomRegion(QSize size, QPoint point, int factor);
