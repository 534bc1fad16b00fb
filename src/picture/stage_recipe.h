#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include <QImage>
#include <QSize>

/// One stage of a covered picture's reveal, as it is drawn: what the room sees instead of the
/// picture until it is whole.
struct StageRecipe {
    enum class Kind {
        /// The picture itself.
        Whole,
        /// The part `factor` times smaller than the picture around the point, enlarged to the
        /// picture's place.
        Zoom,
        /// The picture with the tiles `covered` painted over.
        Tiles,
        /// The picture as blocks of `block` device pixels.
        Blocks,
        /// The picture blurred, `blurStage` 0 the strongest.
        Blur,
    };
    Kind kind = Kind::Whole;
    int factor = 1;
    /// Zoom: the point, as fractions of the upright picture's width and height.
    double pointX = 0.5;
    double pointY = 0.5;
    int block = 1;
    int blurStage = 0;
    int columns = 0;
    int rows = 0;
    /// Tiles: row * columns + column.
    std::vector<bool> covered;

    [[nodiscard]] bool Whole() const { return kind == Kind::Whole; }
    friend bool operator==(const StageRecipe&, const StageRecipe&) = default;
};

/// `fitted`, the picture as the area draws it (device pixels), in the stage `recipe`; the same
/// image for Whole. A zoom drawn from it is enlarged from those pixels: it stands in only
/// until MakeZoomStage's sharp one is at hand.
[[nodiscard]] QImage MakeStage(const StageRecipe& recipe, const QImage& fitted);

/// A zoom stage decoded from the picture's file bytes, sharp at `target` device pixels (the
/// picture's fitted size). Throws PictureError when the bytes cannot be decoded.
[[nodiscard]] QImage MakeZoomStage(const StageRecipe& recipe, std::span<const unsigned char> bytes, QSize upright,
                                   QSize target);

/// The part of the picture a zoom stage shows, in `size`'s pixels (the picture's upright ones,
/// or the fitted image's).
[[nodiscard]] QRect ZoomPart(const StageRecipe& recipe, QSize size);
