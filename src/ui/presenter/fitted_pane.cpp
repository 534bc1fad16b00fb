#include "presenter/fitted_pane.h"

#include <chrono>
#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "picture/fit.h"

namespace {

constexpr std::chrono::milliseconds kAfterStep(20);

/// `image` fitted into `box` as the picture area fits it, on `background`.
QPixmap Fitted(const QImage& image, QSize box, QColor background, qreal ratio) {
    QPixmap pixmap(box * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(background);
    if (image.isNull()) return pixmap;
    const QSize own = image.deviceIndependentSize().toSize();
    const FitRect fit = FitPicture(own.width(), own.height(), box.width(), box.height());
    if (fit.width <= 0 || fit.height <= 0) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(fit.x, fit.y, fit.width, fit.height), image);
    return pixmap;
}

}  // namespace

void FittedPane::ShowImage(QImage image, QColor background) {
    // The same pixels again (the area repainted unchanged): nothing to scale or repaint.
    if (showsImage_ && image.cacheKey() == image_.cacheKey() && background == background_) return;
    if (!text().isEmpty()) clear();
    showsImage_ = true;
    image_ = std::move(image);
    background_ = background;
    fitted_ = QPixmap();
    // Not in the same breath as the step the room sees: scaling here and drawing it would
    // compete with the display server drawing the room's picture.
    QTimer::singleShot(kAfterStep, this, [this] { update(); });
}

void FittedPane::ShowText(const QString& text) {
    Drop();
    setText(text);
}

void FittedPane::Drop() {
    showsImage_ = false;
    image_ = QImage();
    fitted_ = QPixmap();
    update();
}

void FittedPane::paintEvent(QPaintEvent* event) {
    if (!showsImage_) return QLabel::paintEvent(event);
    const qreal ratio = devicePixelRatioF();
    if (fitted_.isNull() || fitted_.deviceIndependentSize().toSize() != size() ||
        fitted_.devicePixelRatio() != ratio) {
        fitted_ = Fitted(image_, size(), background_, ratio);
    }
    QPainter(this).drawPixmap(0, 0, fitted_);
}

void FittedPane::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !showsImage_ || image_.isNull() || !pressed_) return;
    const QSize own = image_.deviceIndependentSize().toSize();
    const FitRect fit = FitPicture(own.width(), own.height(), width(), height());
    const QPointF at = event->position();
    if (fit.width <= 0 || fit.height <= 0 || !QRectF(fit.x, fit.y, fit.width, fit.height).contains(at)) return;
    pressed_(QPointF((at.x() - fit.x) / fit.width, (at.y() - fit.y) / fit.height));
}
