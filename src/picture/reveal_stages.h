#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

/// The pictures of a reveal's covered stages, made from the picture as shown (any format in;
/// Format_RGB32 out, the same size). Each keeps no state, so any thread may call it.

/// `image` as square blocks of `block` pixels from its top left corner, each one colour: the
/// mean of the pixels it covers; the last row and column of blocks may be partial. A block of
/// 1 (or less) gives the image itself.
[[nodiscard]] QImage Blocks(const QImage& image, int block);

/// `image` blurred like a Gaussian whose standard deviation is about `radius` pixels: three
/// box passes each way, the edges repeated outwards (nothing wraps round). Large radii are
/// blurred at a smaller size and scaled back up, which looks the same and costs a fraction.
/// A radius of 0 (or less) gives the image itself.
[[nodiscard]] QImage Blurred(const QImage& image, int radius);

/// The number of blurred stages BlurRadius has, from the strongest.
inline constexpr int kBlurStages = 5;

/// The blur radius of stage `stage` (0 .. kBlurStages - 1) for an image of `size`: a
/// twentieth of the longer side at first, halved at each stage, at least 1.
[[nodiscard]] int BlurRadius(QSize size, int stage);

/// The tile at `col`, `row` of a `cols` × `rows` grid over a picture of `size` pixels. Tile i
/// spans round(i * side / count) (halves up) up to tile i + 1's start, so the tiles cover the
/// picture exactly, none overlapping; a tile of a grid finer than the picture may be empty.
/// The room's stage and the host's marked picture both place their tiles by it.
[[nodiscard]] QRect TileRect(QSize size, int cols, int rows, int col, int row);

/// `image` with the tiles (TileRect) of a `cols` × `rows` grid for which
/// `covered[row * cols + col]` is true painted over: a plain dark tile inside a thin lighter
/// border, so that the grid reads as tiles; entries missing from `covered` leave their tiles
/// uncovered.
[[nodiscard]] QImage Tiled(const QImage& image, int cols, int rows, const std::vector<bool>& covered);

/// The colours of a covered tile, inside and at its border.
inline constexpr QRgb kTileColour = 0xff1c1f24;
inline constexpr QRgb kTileBorderColour = 0xff474e58;
