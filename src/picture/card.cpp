#include "picture/card.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "picture/card_font.h"

QImage MakeCard(int width, int height, const QString& text, qreal dpr) {
    // Screens go up to a ratio of 4 or so; a wild value (or NaN) gives the plain card.
    const bool device_pixels = dpr > 1.0 && dpr <= 8.0;
    QImage card(device_pixels ? qRound(width * dpr) : width, device_pixels ? qRound(height * dpr) : height,
                QImage::Format_RGB32);
    if (card.isNull()) {
        return card;
    }
    if (device_pixels) {
        // The painter then works in logical pixels and puts the text at the same place.
        card.setDevicePixelRatio(dpr);
    }
    card.fill(Qt::black);

    const QFont font = CardFont();
    QPainter painter(&card);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setBackgroundMode(Qt::TransparentMode);

    const int length = static_cast<int>(text.size());
    const int x = width / 2 - (length / 2) * 36;
    const int y = height / 2 - 18;
    // The corner is the top of the text's line, so the baseline sits one ascent below.
    const QFontMetrics metrics(font, &card);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    return card;
}
