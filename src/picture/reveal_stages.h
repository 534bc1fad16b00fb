#pragma once
// A plain stand-in for the stage images, replaced by their real versions.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>
QImage Blocks(const QImage& image, int block);
QImage Blurred(const QImage& image, int radius);
int BlurRadius(QSize size, int stage);
QImage Tiled(const QImage& image, int cols, int rows, const std::vector<bool>& covered);
QRect ZoomRegion(QSize picture, QPoint point, int factor);
