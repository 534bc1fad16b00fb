/*
 * Maps each RevealWay value to its fixed display label; a value outside the four named cases
 * returns an empty string.
 */
#include "quiz/reveal_names.h"

QString RevealWayName(RevealWay way) {
    switch (way) {
    case RevealWay::Zoom:
        return QStringLiteral("ズーム");
    case RevealWay::Tiles:
        return QStringLiteral("タイル");
    case RevealWay::Blocks:
        return QStringLiteral("モザイク");
    case RevealWay::Blur:
        return QStringLiteral("ぼかし");
    }
    return {};
}
