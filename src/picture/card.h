#pragma once

#include <QImage>
#include <QString>

/// A width x height black card with `text` in white, 48 px, its top-left corner at
/// x = width div 2 - (L div 2) * 36, y = height div 2 - 18 (L: UTF-16 length of text).
/// With a device pixel ratio above 1 the sizes and places stay those, in logical pixels, and
/// the image holds width * dpr x height * dpr device pixels (rounded), so the text is sharp.
[[nodiscard]] QImage MakeCard(int width, int height, const QString& text, qreal dpr = 1.0);
