#include "picture/upright.h"

#include <QTransform>

#include "picture/exif_orientation.h"

QSize OrientedSize(QSize size, int orientation) {
    return SwapsSides(orientation) ? size.transposed() : size;
}

QImage ToUpright(const QImage& stored, int orientation) {
    // A turn by a multiple of 90 degrees copies pixels exactly; no resampling happens here.
    const auto turned = [&stored](qreal degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2:  // mirrored left to right
        return stored.mirrored(true, false);
    case 3:  // upside down
        return stored.mirrored(true, true);
    case 4:  // mirrored top to bottom
        return stored.mirrored(false, true);
    case 5:  // transposed: stored rows are the upright columns, first row on the left
        return turned(90).mirrored(true, false);
    case 6:  // a quarter turn clockwise
        return turned(90);
    case 7:  // transposed across the other diagonal
        return turned(90).mirrored(false, true);
    case 8:  // a quarter turn anticlockwise
        return turned(270);
    default:
        return stored;
    }
}
