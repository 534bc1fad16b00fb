#pragma once

#include <filesystem>
#include <vector>

#include <QImage>
#include <QSize>

#include "picture/jpeg_picture.h"
#include "picture/stage_recipe.h"

// A picture made on a worker as the picture area will draw it: fitted into `area` (logical
// pixels) at `pixel_ratio` device pixels to one, so that its first paint only draws.

/// Decodes `picture` for the area. A failure stays in the picture: its draw reports it, once.
void DecodeForArea(JpegPicture& picture, QSize area, double pixel_ratio);

/// A zoom's stage, sharp: decoded from the file's `bytes` at the size its part needs in the
/// area, not enlarged from the fit; null when the fit is empty. Throws as the decode does.
[[nodiscard]] QImage ZoomStageForArea(const StageRecipe& zoom, const std::vector<unsigned char>& bytes, QSize area,
                                      double pixel_ratio);

/// A stage of the picture at `path`: a zoom decoded from its file, any other made from
/// `fitted` (the picture as the area draws it). Null when it cannot be made: the area then
/// makes it itself from what it draws.
[[nodiscard]] QImage StageForArea(const std::filesystem::path& path, const StageRecipe& recipe, QSize area,
                                  double pixel_ratio, const QImage& fitted);
