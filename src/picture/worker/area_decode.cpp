/*
 * Prepares what a display area draws for a picture: a scaled decode kept in the picture, or a
 * stage made from the fitted image or, for zoom, from the file's bytes. Failures leave a null
 * image.
 */
#include "picture/worker/area_decode.h"

#include "picture/exif_orientation.h"
#include "picture/fit.h"
#include "picture/jpeg_header.h"
#include "picture/read_file.h"
#include "picture/upright.h"

void DecodeForArea(JpegPicture& picture, QSize area, double pixel_ratio) {
    const QSize size = picture.size();
    const FitRect fit = FitPicture(size.width(), size.height(), area.width(), area.height());
    try {
        (void)picture.Scaled(DecodeTarget(fit, pixel_ratio));
    } catch (...) {
        // Kept in the picture, or (out of memory) left for its paint to try again.
    }
}

QImage ZoomStageForArea(const StageRecipe& zoom, const std::vector<unsigned char>& bytes, QSize area,
                        double pixel_ratio) {
    const QSize stored = ReadJpegHeader(bytes).size;
    // The header gives the stored size and EXIF turns it upright: a stored 4000x3000 with
    // orientation 6 fits as 3000x4000.
    const QSize upright = OrientedSize(stored, ReadExifOrientation(bytes.data(), bytes.size()));
    const FitRect fit = FitPicture(upright.width(), upright.height(), area.width(), area.height());
    const QSize target = DecodeTarget(fit, pixel_ratio);
    // An empty target, as for an area of zero width, has nothing to draw.
    if (target.isEmpty()) {
        return QImage();
    }
    QImage stage = MakeZoomStage(zoom, bytes, upright, target);
    stage.setDevicePixelRatio(pixel_ratio);
    return stage;
}

QImage StageForArea(const std::filesystem::path& path, const StageRecipe& recipe, QSize area, double pixel_ratio,
                    const QImage& fitted) {
    try {
        if (recipe.kind != StageRecipe::Kind::Zoom) {
            return MakeStage(recipe, fitted);
        }
        // Only a zoom stage reads the file again; any throw becomes a null image.
        return ZoomStageForArea(recipe, ReadPictureFile(path), area, pixel_ratio);
    } catch (...) {
        // The area makes the stage itself from what it draws.
        return QImage();
    }
}
