#include "windows/picture_view.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include <QContextMenuEvent>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <QTimer>

#include "picture/step_timing.h"
#include "windows/fonts.h"

namespace {

constexpr int kDesignedWidth = 831;
constexpr int kDesignedHeight = 612;

// A corner's plate: a tenth of the area's height, readable from the back of a classroom.
constexpr double kPlateShare = 0.1;
constexpr int kSmallestPlate = 24;
const QColor kPlate(0, 0, 0, 170);
const QColor kPlateText(255, 255, 255);
const QColor kPlateWarning(255, 64, 64);

int PlateHeight(QSize area) {
    return std::max(kSmallestPlate, qRound(area.height() * kPlateShare));
}

QFont PlateFont(int plateHeight) {
    QFont font = SansFont(std::max(1, qRound(plateHeight * 0.72)));
    font.setBold(true);
    return font;
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetPicture(std::unique_ptr<ShownPicture> picture) {
    picture_ = std::move(picture);
    cover_ = StageRecipe();
    offered_ = QImage();
    stage_ = QImage();
    stageOf_ = 0;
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
    emit blankChanged();
}

void PictureView::SetCover(StageRecipe recipe) {
    if (recipe == cover_) return;
    cover_ = std::move(recipe);
    update();
}

void PictureView::OfferStage(const StageRecipe& recipe, QImage image) {
    offeredRecipe_ = recipe;
    offered_ = std::move(image);
    if (recipe == cover_) {
        // Drawn instead of the stage made here.
        stageOf_ = 0;
        update();
    }
}

const QImage& PictureView::Drawn() const {
    if (cover_.Whole() || scaled_.isNull()) return scaled_;
    if (stageOf_ == scaled_.cacheKey() && stageRecipe_ == cover_) return stage_;
    if (offeredRecipe_ == cover_ && offered_.size() == scaled_.size()) {
        stage_ = offered_;
        stage_.setDevicePixelRatio(scaled_.devicePixelRatio());
    } else {
        stage_ = MakeStage(cover_, scaled_);
        ++stagesMadeHere_;
        if (cover_.kind == StageRecipe::Kind::Zoom) {
            auto* self = const_cast<PictureView*>(this);
            QMetaObject::invokeMethod(
                self, [self] { emit self->stageWanted(); }, Qt::QueuedConnection);
        }
    }
    stageRecipe_ = cover_;
    stageOf_ = scaled_.cacheKey();
    return stage_;
}

QRect PictureView::CornerRect(Corner corner) const {
    const CornerLine& shown = corners_[static_cast<int>(corner)];
    if (shown.text.isEmpty()) return {};
    const int height = PlateHeight(size());
    // Digits all as wide as the widest, so that a countdown's plate keeps its size.
    QString widest = shown.text;
    for (QChar& c : widest) {
        if (c.isDigit()) c = QLatin1Char('8');
    }
    const int width = QFontMetrics(PlateFont(height)).horizontalAdvance(widest) + height / 2;
    const int margin = height / 4;
    const int x = corner == Corner::TopLeft ? margin : this->width() - margin - width;
    return {x, margin, width, height};
}

void PictureView::SetCorner(Corner corner, const QString& text, bool warning) {
    CornerLine& shown = corners_[static_cast<int>(corner)];
    if (shown.text == text && shown.warning == warning) return;
    const QRect before = CornerRect(corner);
    shown = CornerLine{text, warning};
    ++cornersVersion_;
    // A countdown's tick costs its own rectangle, not the picture's.
    update(QRegion(before).united(CornerRect(corner)));
}

bool PictureView::HasCorners() const {
    return !corners_[0].text.isEmpty() || !corners_[1].text.isEmpty();
}

void PictureView::PaintCorners(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PlateFont(PlateHeight(size())));
    for (const Corner corner : {Corner::TopLeft, Corner::TopRight}) {
        const CornerLine& shown = corners_[static_cast<int>(corner)];
        if (shown.text.isEmpty()) continue;
        const QRect plate = CornerRect(corner);
        const qreal round = plate.height() / 6.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPlate);
        painter.drawRoundedRect(plate, round, round);
        painter.setPen(shown.warning ? kPlateWarning : kPlateText);
        painter.drawText(plate, Qt::AlignCenter, shown.text);
    }
    painter.restore();
}

const QImage& PictureView::PaintedImage() const {
    const QImage& drawn = Drawn();
    if (!HasCorners() || drawn.isNull()) return drawn;
    if (composedOf_ == drawn.cacheKey() && composedCorners_ == cornersVersion_ && composedFor_ == size()) {
        return composed_;
    }
    // Made only when asked (the presenter view mirrors the room), never in the area's paint.
    const qreal ratio = scaled_.devicePixelRatio();
    composed_ = QImage(size() * ratio, QImage::Format_RGB32);
    composed_.setDevicePixelRatio(ratio);
    composed_.fill(palette().window().color());
    QPainter painter(&composed_);
    painter.drawImage(fit_.x, fit_.y, drawn);
    PaintCorners(painter);
    painter.end();
    composedOf_ = drawn.cacheKey();
    composedCorners_ = cornersVersion_;
    composedFor_ = size();
    return composed_;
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
    if (draws) painter.drawImage(fit_.x, fit_.y, Drawn());
    if (draws && HasCorners()) PaintCorners(painter);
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
