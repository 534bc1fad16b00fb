#include "picture_view.h"

#include <exception>
#include <optional>
#include <utility>

#include <QContextMenuEvent>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <QTimer>

#include "step_timing.h"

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
    decodeHere_ = false;
    onScreen_ = false;
    update();
}

QSize PictureView::sizeHint() const {
    return {kDesignedWidth, kDesignedHeight};
}

void PictureView::Refit() {
    const qreal ratio = devicePixelRatioF();
    if (scaledFor_ == size() && scaledRatio_ == ratio) return;
    const QSize own = picture_->size();
    const QSize area = PaintArea();
    fit_ = FitPicture(own.width(), own.height(), area.width(), area.height());
    scaled_ = QImage();
    if (fit_.width > 0 && fit_.height > 0) {
        // The fit stays in logical pixels; the picture is resampled to the device's pixels
        // under it, so a HiDPI screen shows it sharp in the same place.
        const QSize target = DecodeTarget(fit_, ratio);
        if (onScreen_ && !decodeHere_ && picture_->NeedsDecode(target)) {
            // The old pixels, scaled, until the larger decode comes.
            scaled_ = picture_->ScaledFromKept(target);
            if (!scaled_.isNull()) emit needsDecode();
        }
        if (scaled_.isNull()) scaled_ = picture_->Scaled(target);
        scaled_.setDevicePixelRatio(ratio);
        onScreen_ = true;
    }
    scaledFor_ = size();
    scaledRatio_ = ratio;
}

void PictureView::AdoptDecode(PictureWorker& worker, const std::filesystem::path& path) {
    if (!picture_) return;
    if (!picture_->AdoptDecode(worker, path)) decodeHere_ = true;
    scaledFor_ = QSize();
    update();
}

bool PictureView::event(QEvent* event) {
    // A window moved to another screen may have another pixel ratio.
    if (event->type() == QEvent::ScreenChangeInternal) emit areaChanged();
    return QWidget::event(event);
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit areaChanged();
}

void PictureView::SetBlank(Blank blank) {
    if (blank == blank_) return;
    blank_ = blank;
    update();
}

void PictureView::DropPictureAndReport(const QString& message) {
    SetPicture(nullptr);
    QMetaObject::invokeMethod(
        this, [this, message] { emit drawFailed(message); }, Qt::QueuedConnection);
}

void PictureView::paintEvent(QPaintEvent*) {
    StepMark("paint");
    // However the paint ends: whoever mirrors the area looks at it afterwards.
    const auto told = qScopeGuard([this] { emit painted(); });
    QPainter painter(this);
    if (blank_ != Blank::None) {
        painter.fillRect(rect(), blank_ == Blank::Black ? Qt::black : Qt::white);
        return;
    }
    std::optional<QString> failure;
    if (picture_ && width() > 0 && height() > 0) {
        try {
            Refit();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("画像を表示できません");
        }
    }
    if (failure) DropPictureAndReport(*failure);
    StepMark("refit");
    const bool draws = picture_ && width() > 0 && height() > 0 && !scaled_.isNull();
    // Only the margins are filled (the whole area when nothing is drawn): filling under the
    // picture too would write every pixel of the area twice. Rounded inwards, so that on a
    // fractional pixel ratio no sliver is left unpainted; the picture is drawn over the overlap.
    QRect covered;
    if (draws) {
        const QSizeF size = scaled_.deviceIndependentSize();
        covered = QRect(fit_.x, fit_.y, int(size.width()), int(size.height()));
    }
    for (const QRect& margin : QRegion(rect()).subtracted(covered)) painter.fillRect(margin, palette().window());
    if (draws) painter.drawImage(fit_.x, fit_.y, scaled_);
    StepMark("drawn");
#ifdef SORIMBEL_TIMING
    // Runs once this update, with the backing store's flush to the server, is done.
    QTimer::singleShot(0, this, [] {
        StepMark("flushed");
        StepEnd();
    });
#endif
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        emit pressed();
    }
    QWidget::mousePressEvent(event);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    StepMark("release");
    const bool wasPressed = std::exchange(pressed_, false);
    if (wasPressed && rect().contains(event->position().toPoint())) emit clicked();
    emit released();
}

void PictureView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key arrives as a key press as well, which the window acts on.
    if (event->reason() == QContextMenuEvent::Mouse) emit menuRequested(event->globalPos());
    event->accept();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of the pair is no click of its own (whether or not the platform sent
    // it as a press too): a host who double-clicks out of habit must get one step.
    pressed_ = false;
    event->accept();
}
