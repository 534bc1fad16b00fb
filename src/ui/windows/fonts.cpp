/*
 * Builds the two faces the windows draw with, each sized in pixels rather than points.
 */
#include "windows/fonts.h"

#include <QFontDatabase>
#include <QStringList>

QFont SansFont(int pixels) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixels);
    return font;
}

QFont GothicFont(int pixels) {
    QFont font;
    // The families are tried in this order, and the style hint falls back to a sans-serif face
    // when none is installed.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}
