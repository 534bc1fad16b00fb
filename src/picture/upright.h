#pragma once

#include <QImage>
#include <QSize>

/// `size` with its sides swapped when `orientation` (EXIF, 1..8) turns the picture a quarter
/// turn; maps a stored size to the upright one and back.
[[nodiscard]] QSize OrientedSize(QSize size, int orientation);

/// `stored` turned and mirrored as the EXIF `orientation` says, so that it shows upright;
/// `stored` itself for 1 and any value outside 1..8. A null image when memory runs out.
/// Keeps no state, so any thread may call it.
[[nodiscard]] QImage ToUpright(const QImage& stored, int orientation);
