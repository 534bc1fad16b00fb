/*
 * Turns a StageRecipe into the image the room sees in place of the picture. MakeStage works from
 * the already fitted image and hands each kind to the reveal stage functions. MakeZoomStage
 * decodes the zoomed part from the file bytes instead. Both find the zoomed part through ZoomPart,
 * so they show the same region.
 */
#include "picture/stage_recipe.h"

#include <QPoint>
#include <QRect>

#include "picture/jpeg_region.h"
#include "picture/reveal_stages.h"

QRect ZoomPart(const StageRecipe& recipe, QSize size) {
    // Fractions become pixels: pointX 0.5 on a width of 1001 gives qRound(500.5) = 501.
    const QPoint point(qRound(recipe.pointX * size.width()), qRound(recipe.pointY * size.height()));
    return ZoomRegion(size, point, recipe.factor);
}

QImage MakeStage(const StageRecipe& recipe, const QImage& fitted) {
    if (fitted.isNull()) return fitted;
    QImage stage;
    switch (recipe.kind) {
    case StageRecipe::Kind::Whole:
        return fitted;
    case StageRecipe::Kind::Zoom:
        stage = fitted.copy(ZoomPart(recipe, fitted.size()))
                    .scaled(fitted.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    case StageRecipe::Kind::Tiles:
        stage = Tiled(fitted, recipe.columns, recipe.rows, recipe.covered);
        break;
    case StageRecipe::Kind::Blocks:
        stage = Blocks(fitted, recipe.block);
        break;
    case StageRecipe::Kind::Blur:
        stage = Blurred(fitted, BlurRadius(fitted.size(), recipe.blurStage));
        break;
    }
    // Keeps the fitted image's device pixel ratio, so the stage is drawn at the same logical size.
    stage.setDevicePixelRatio(fitted.devicePixelRatio());
    return stage;
}

QImage MakeZoomStage(const StageRecipe& recipe, std::span<const unsigned char> bytes, QSize upright, QSize target) {
    return DecodeRegion(bytes, ZoomPart(recipe, upright), target);
}
