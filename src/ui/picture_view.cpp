#include "picture_view.h"

#include <exception>
#include <utility>

#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kDesignedWidth = 831;
constexpr int kDesignedHeight = 612;

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetPicture(std::unique_ptr<ShownPicture> picture) {
    picture_ = std::move(picture);
    scaled_ = QImage();
    scaledFor_ = QSize();
    update();
}

QSize PictureView::sizeHint() const {
    return {kDesignedWidth, kDesignedHeight};
}

void PictureView::Refit() {
    if (scaledFor_ == size()) return;
    const QSize own = picture_->size();
    fit_ = FitPicture(own.width(), own.height(), width(), height());
    scaled_ = QImage();
    if (fit_.width > 0 && fit_.height > 0) scaled_ = picture_->Scaled(QSize(fit_.width, fit_.height));
    scaledFor_ = size();
}

void PictureView::DropPictureAndReport(const QString& message) {
    SetPicture(nullptr);
    QMetaObject::invokeMethod(
        this, [this, message] { emit drawFailed(message); }, Qt::QueuedConnection);
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!picture_ || width() <= 0 || height() <= 0) return;
    try {
        Refit();
    } catch (const std::exception& error) {
        DropPictureAndReport(QString::fromUtf8(error.what()));
        return;
    } catch (...) {
        DropPictureAndReport(QStringLiteral("画像を表示できません"));
        return;
    }
    if (!scaled_.isNull()) painter.drawImage(fit_.x, fit_.y, scaled_);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QWidget::mousePressEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasPressed = std::exchange(pressed_, false);
    if (wasPressed && rect().contains(event->position().toPoint())) emit clicked();
}
