#include "picture/card_font.h"

#include <QStringList>

QFont CardFont() {
    QFont font;
    // Noto comes with the program's packages; the others are the common Japanese faces
    // a machine may have instead. Qt still falls back per glyph through fontconfig.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("VL Gothic"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(48);
    return font;
}
