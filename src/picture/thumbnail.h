#pragma once

#include <QImage>
#include <QSize>

class JpegPicture;

/// The smallest good image of `picture` for `box`: fitted into it (FitPicture), upright,
/// Format_RGB32. Made from the picture's EXIF thumbnail when that one decodes, covers the fit
/// and has the picture's shape; otherwise decoded at the smallest scale that covers the fit,
/// a progressive picture at 1/8 from its DC scans alone (DecodeJpegGlance). A null image
/// when the picture cannot be decoded or memory runs out. Keeps no state of its own.
[[nodiscard]] QImage MakeThumbnail(JpegPicture& picture, QSize box);
