#include "windows/picture_view.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <QContextMenuEvent>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <QTimer>

#include "picture/step_timing.h"

namespace {

constexpr int kDesignedWidth = 831;
constexpr int kDesignedHeight = 612;

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::Paint(OnScreen& screen) {
    for (const QMetaObject::Connection& c : {changed_, paintNow_, cornerChanged_}) disconnect(c);
    screen_ = &screen;
    changed_ = connect(&screen, &OnScreen::changed, this, qOverload<>(&QWidget::update));
    paintNow_ = connect(&screen, &OnScreen::paintNow, this, qOverload<>(&QWidget::repaint));
    cornerChanged_ =
        connect(&screen, &OnScreen::cornerChanged, this, [this](OnScreen::Corner corner, const QString& before) {
            // A countdown's tick costs its own rectangle, not the picture's.
            update(QRegion(OnScreen::PlateRect(corner, before, size())).united(CornerRect(corner)));
        });
    update();
}

QSize PictureView::sizeHint() const {
    return {kDesignedWidth, kDesignedHeight};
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

const QImage& PictureView::PaintedImage() {
    return Shown().PaintedImage(size(), palette().window().color());
}

void PictureView::DropPictureAndReport(const QString& message) {
    Shown().SetPicture(nullptr);
    QMetaObject::invokeMethod(
        this, [this, message] { emit drawFailed(message); }, Qt::QueuedConnection);
}

void PictureView::paintEvent(QPaintEvent*) {
    StepMark("paint");
    // However the paint ends: whoever mirrors the area looks at it afterwards.
    const auto told = qScopeGuard([this] { emit painted(); });
    QPainter painter(this);
    OnScreen& screen = Shown();
    if (screen.blank() != Blank::None) {
        painter.fillRect(rect(), screen.blank() == Blank::Black ? Qt::black : Qt::white);
        return;
    }
    std::optional<QString> failure;
    if (screen.HasPicture() && width() > 0 && height() > 0) {
        try {
            screen.Refit(PaintArea(), devicePixelRatioF());
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("画像を表示できません");
        }
    }
    if (failure) DropPictureAndReport(*failure);
    StepMark("refit");
    const QImage& whole = screen.WholeImage();
    const FitRect& fit = screen.Fit();
    const bool draws = screen.HasPicture() && width() > 0 && height() > 0 && !whole.isNull();
    // Only the margins are filled (the whole area when nothing is drawn): filling under the
    // picture too would write every pixel of the area twice. Rounded inwards, so that on a
    // fractional pixel ratio no sliver is left unpainted; the picture is drawn over the overlap.
    QRect covered;
    if (draws) {
        const QSizeF size = whole.deviceIndependentSize();
        covered = QRect(fit.x, fit.y, int(size.width()), int(size.height()));
    }
    for (const QRect& margin : QRegion(rect()).subtracted(covered)) painter.fillRect(margin, palette().window());
    if (draws) painter.drawImage(fit.x, fit.y, screen.Drawn());
    if (draws && screen.HasCorners()) screen.PaintCorners(painter, size());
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
