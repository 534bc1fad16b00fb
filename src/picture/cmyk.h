#pragma once

#include <QImage>

/// Turns an image whose pixels hold libjpeg's CMYK bytes (C, M, Y, K in memory order) into
/// the RGB32 colours they stand for. Inverted CMYK (0 = full ink, as Adobe writes it) maps
/// as R = C * K / 255; plain CMYK as R = (255 - C) * (255 - K) / 255.
void CmykToRgb(QImage& image, bool inverted);
