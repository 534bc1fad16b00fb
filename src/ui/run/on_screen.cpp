/*
 * Holds the room's current picture and everything painted over it, and caches each derived image
 * so that repaints redo no work. SetPicture clears the caches. Refit, run from the area's paint,
 * fits and resamples the picture and may emit needsDecode so that the worker decodes it larger;
 * AdoptDecode then clears scaledFor_ to force a fresh Refit. Drawn picks the fitted image or a
 * stage of the cover, taking an offered stage over one made here. Corner changes bump
 * cornersVersion_, which, together with the drawn image's cache key and the area, decides when
 * PaintedImage recomposes.
 */
#include "run/on_screen.h"

#include <algorithm>
#include <utility>

#include <QFont>
#include <QFontMetrics>
#include <QMetaObject>
#include <QPainter>

#include "windows/fonts.h"

namespace {

// A corner's plate: a tenth of the area's height, readable from the back of a classroom.
constexpr double kPlateShare = 0.1;
constexpr int kSmallestPlate = 24;
const QColor kPlate(0, 0, 0, 170);
const QColor kPlateText(255, 255, 255);
const QColor kPlateWarning(255, 64, 64);

// Never below kSmallestPlate: a 1080-pixel-high area gives 108, while a 200-pixel area gives 20,
// raised to 24.
int PlateHeight(QSize area) {
    return std::max(kSmallestPlate, qRound(area.height() * kPlateShare));
}

QFont PlateFont(int plateHeight) {
    // The text takes 72% of the plate, so a 24-pixel plate gets qRound(17.28) = 17; max keeps it
    // at least 1.
    QFont font = SansFont(std::max(1, qRound(plateHeight * 0.72)));
    font.setBold(true);
    return font;
}

}  // namespace

OnScreen::OnScreen(QObject* parent) : QObject(parent) {}

void OnScreen::SetPicture(std::unique_ptr<ShownPicture> picture, StagedCover cover) {
    picture_ = std::move(picture);
    cover_ = std::move(cover.recipe);
    offered_ = std::move(cover.stage);
    // Only a real stage records its recipe; a null one leaves offered_ null, whose size never
    // matches the non-null scaled_ that Drawn compares it with.
    if (!offered_.isNull()) offeredRecipe_ = cover_;
    // With every cache cleared, the next paint's Refit resamples; onScreen_ false makes that first
    // paint decode what the fit needs instead of scaling old pixels.
    stage_ = QImage();
    stageOf_ = 0;
    scaled_ = QImage();
    scaledFor_ = QSize();
    decodeHere_ = false;
    onScreen_ = false;
    emit changed();
}

void OnScreen::Refit(QSize area, qreal ratio) {
    // SetPicture and AdoptDecode clear scaledFor_ precisely to defeat this early return.
    if (!picture_ || (scaledFor_ == area && scaledRatio_ == ratio)) return;
    const QSize own = picture_->size();
    fit_ = FitPicture(own.width(), own.height(), area.width(), area.height());
    scaled_ = QImage();
    // A zero-sized fit leaves scaled_ null yet still records the area, so the same area is not
    // refitted again.
    if (fit_.width > 0 && fit_.height > 0) {
        // The fit stays in logical pixels; the picture is resampled to the device's pixels
        // under it, so a HiDPI screen shows it sharp in the same place.
        const QSize target = DecodeTarget(fit_, ratio);
        // Only a picture already painted, not marked to decode here, and whose kept pixels fall
        // short of the target takes this path.
        if (onScreen_ && !decodeHere_ && picture_->NeedsDecode(target)) {
            // The old pixels, scaled, until the larger decode comes.
            scaled_ = picture_->ScaledFromKept(target);
            // If the kept pixels could not be scaled, Scaled below decodes at the target at once
            // and no signal goes out.
            if (!scaled_.isNull()) emit needsDecode();
        }
        if (scaled_.isNull()) scaled_ = picture_->Scaled(target);
        scaled_.setDevicePixelRatio(ratio);
        onScreen_ = true;
    }
    scaledFor_ = area;
    scaledRatio_ = ratio;
}

void OnScreen::AdoptDecode(PictureWorker& worker, const std::filesystem::path& path) {
    if (!picture_) return;
    // A failed adoption sets decodeHere_, so the next Refit skips the kept-pixels path and decodes
    // synchronously.
    if (!picture_->AdoptDecode(worker, path)) decodeHere_ = true;
    scaledFor_ = QSize();
    emit changed();
}

void OnScreen::SetBlank(Blank blank) {
    if (blank == blank_) return;
    blank_ = blank;
    emit changed();
    emit blankChanged();
}

void OnScreen::SetCover(StageRecipe recipe) {
    if (recipe == cover_) return;
    cover_ = std::move(recipe);
    emit changed();
}

void OnScreen::OfferStage(const StageRecipe& recipe, QImage image) {
    offeredRecipe_ = recipe;
    offered_ = std::move(image);
    // An offer for another recipe is only kept; one for the current cover zeroes stageOf_, so the
    // next Drawn replaces any stage made here.
    if (recipe == cover_) {
        // Drawn instead of the stage made here.
        stageOf_ = 0;
        emit changed();
    }
}

const QImage& OnScreen::Drawn() {
    // A Whole cover, or no fitted image yet, draws scaled_ itself.
    if (cover_.Whole() || scaled_.isNull()) return scaled_;
    if (stageOf_ == scaled_.cacheKey() && stageRecipe_ == cover_) return stage_;
    // The offer is used only when it is of the current cover and exactly the fitted pixel size;
    // otherwise the stage is made here and counted.
    if (offeredRecipe_ == cover_ && offered_.size() == scaled_.size()) {
        stage_ = offered_;
        stage_.setDevicePixelRatio(scaled_.devicePixelRatio());
    } else {
        stage_ = MakeStage(cover_, scaled_);
        ++stagesMadeHere_;
        // Not from inside the paint that made it.
        if (cover_.kind == StageRecipe::Kind::Zoom) {
            QMetaObject::invokeMethod(
                this, [this] { emit stageWanted(); }, Qt::QueuedConnection);
        }
    }
    stageRecipe_ = cover_;
    stageOf_ = scaled_.cacheKey();
    return stage_;
}

QRect OnScreen::PlateRect(Corner corner, const QString& text, QSize area) {
    if (text.isEmpty()) return {};
    const int height = PlateHeight(area);
    // Digits all as wide as the widest, so that a countdown's plate keeps its size.
    QString widest = text;
    // "12" and "11" are both measured as "88", so the plate's width holds as the seconds fall.
    for (QChar& c : widest) {
        if (c.isDigit()) c = QLatin1Char('8');
    }
    // The padding is half the height, and the margin a quarter of it: a 108-pixel plate sits 27
    // pixels in from the top and its side.
    const int width = QFontMetrics(PlateFont(height)).horizontalAdvance(widest) + height / 2;
    const int margin = height / 4;
    const int x = corner == Corner::TopLeft ? margin : area.width() - margin - width;
    return {x, margin, width, height};
}

QRect OnScreen::CornerRect(Corner corner, QSize area) const {
    return PlateRect(corner, CornerShows(corner), area);
}

void OnScreen::SetCorner(Corner corner, const QString& text, bool warning) {
    CornerLine& shown = corners_[static_cast<int>(corner)];
    // An unchanged text and colour send no signal, so a tick that finds the same second repaints
    // nothing.
    if (shown.text == text && shown.warning == warning) return;
    const QString before = std::exchange(shown, CornerLine{text, warning}).text;
    // The bump makes PaintedImage's composed copy stale.
    ++cornersVersion_;
    emit cornerChanged(corner, before);
}

bool OnScreen::HasCorners() const {
    return !corners_[0].text.isEmpty() || !corners_[1].text.isEmpty();
}

void OnScreen::PaintCorners(QPainter& painter, QSize area) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PlateFont(PlateHeight(area)));
    for (const Corner corner : {Corner::TopLeft, Corner::TopRight}) {
        const CornerLine& shown = corners_[static_cast<int>(corner)];
        if (shown.text.isEmpty()) continue;
        const QRect plate = CornerRect(corner, area);
        const qreal round = plate.height() / 6.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kPlate);
        painter.drawRoundedRect(plate, round, round);
        painter.setPen(shown.warning ? kPlateWarning : kPlateText);
        painter.drawText(plate, Qt::AlignCenter, shown.text);
    }
    painter.restore();
}

const QImage& OnScreen::PaintedImage(QSize area, const QColor& background) {
    const QImage& drawn = Drawn();
    // With no corners, or nothing drawn, the drawn image is returned as it is.
    if (!HasCorners() || drawn.isNull()) return drawn;
    if (composedOf_ == drawn.cacheKey() && composedCorners_ == cornersVersion_ && composedFor_ == area) {
        return composed_;
    }
    // Made only when asked (the presenter view mirrors the room), never in the area's paint.
    const qreal ratio = scaled_.devicePixelRatio();
    // Sized in device pixels at the fitted image's ratio; the painter then works in logical
    // pixels, so fit_ and the plate rectangles line up.
    composed_ = QImage(area * ratio, QImage::Format_RGB32);
    composed_.setDevicePixelRatio(ratio);
    composed_.fill(background);
    QPainter painter(&composed_);
    painter.drawImage(fit_.x, fit_.y, drawn);
    PaintCorners(painter, area);
    painter.end();
    composedOf_ = drawn.cacheKey();
    composedCorners_ = cornersVersion_;
    composedFor_ = area;
    return composed_;
}
