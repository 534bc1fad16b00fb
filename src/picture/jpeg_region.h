#pragma once
// A plain stand-in, replaced by the real version.
#include <QImage>
#include <QRect>
#include <QSize>
#include <span>
QImage DecodeRegion(std::span<const unsigned char> bytes, QRect region, QSize target);
