/*
 * Shows the show's steps over the presenter view as a five-column grid of thumbnails, with a
 * keyboard-moved highlight and a green mark on the step on screen. Open takes the tiles;
 * SetThumbnail fills a map keyed by picture path as images arrive, PicturesWanted orders which
 * pictures to make first, and Close drops both. The layout is designed at 720 x 420, scaled by
 * Scale and centred across by Origin, and firstRow_ scrolls the grid, kept on the highlight by
 * KeepInSight. Enter or a left click emits chosen, and growth past the thumbnail size made since
 * opening emits thumbnailsOutgrown.
 */
#include "presenter/presenter_overview.h"

#include <algorithm>
#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include "picture/fit.h"
#include "windows/fonts.h"

namespace {

// At the view's designed size (720 x 420); everything grows with the view in full screen.
constexpr QSize kDesigned(720, 420);
// Designed pixels: the grid starts at (10, 30) and each tile takes a 140 x 110 cell, a 132 x 80
// thumbnail with a 20-high label below it, so five columns end at 10 + 5 * 140 = 710.
constexpr QRect kHeading(10, 4, 700, 22);
constexpr int kColumns = 5;
constexpr QPoint kGrid(10, 30);
constexpr QSize kPitch(140, 110);
constexpr QSize kThumbnail(132, 80);
constexpr int kLabelHeight = 20;
// Its own colour, so that nobody mistakes it for the room's picture.
constexpr QRgb kBackground = 0xff1c2430;
// Fills a picture tile whose thumbnail has not arrived; the yellow frames the highlight and the
// green the step on screen.
constexpr QRgb kPlaceholder = 0xff3a4452;
constexpr QRgb kHighlight = 0xffffc400;
constexpr QRgb kCurrent = 0xff3cc878;

}  // namespace

PresenterOverview::PresenterOverview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PresenterOverview"));
    // No focus: keys reach it only through TakeKey, called by the presenter view.
    setFocusPolicy(Qt::NoFocus);
    // Safe to skip the background erase because paintEvent fills the whole rect first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void PresenterOverview::Open(std::vector<OverviewTile> tiles, int current) {
    tiles_ = std::move(tiles);
    open_ = true;
    current_ = current;
    // With no tiles the highlight is 0; a current of -1 gives 0, and 12 of 10 tiles gives 9.
    highlight_ = std::clamp(current, 0, std::max(0, TileCount() - 1));
    // Reset before KeepInSight, which then scrolls down only as far as the highlight's row.
    firstRow_ = 0;
    // The box the coming thumbnails are made for, from which resizeEvent measures growth.
    thumbnailBox_ = ThumbnailBox();
    KeepInSight();
    show();
    raise();
    update();
}

void PresenterOverview::Close() {
    if (!open_) return;
    open_ = false;
    hide();
    // Its thumbnails stay with the show's runner; the overview holds none while closed.
    tiles_.clear();
    thumbnails_.clear();
}

void PresenterOverview::SetThumbnail(const std::filesystem::path& picture, const QImage& image) {
    // A thumbnail arriving after Close is dropped, so the map stays empty while closed; one image
    // serves every tile showing that path.
    if (!open_ || image.isNull()) return;
    thumbnails_[picture] = image;
    update();
}

void PresenterOverview::SetCurrent(int step) {
    if (step == current_) return;
    current_ = step;
    update();
}

bool PresenterOverview::TakeKey(const QKeyEvent& event) {
    // Keys with Ctrl, Alt or Meta are left to the caller. A page is the rows in sight times five:
    // with three rows, PageDown from tile 3 goes to 18.
    if (!open_ || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    const int page = kColumns * std::max(1, RowsInSight());
    switch (event.key()) {
    case Qt::Key_Left:
        MoveTo(highlight_ - 1);
        return true;
    case Qt::Key_Right:
        MoveTo(highlight_ + 1);
        return true;
    case Qt::Key_Up:
        MoveTo(highlight_ - kColumns);
        return true;
    case Qt::Key_Down:
        MoveTo(highlight_ + kColumns);
        return true;
    case Qt::Key_PageUp:
        MoveTo(highlight_ - page);
        return true;
    case Qt::Key_PageDown:
        MoveTo(highlight_ + page);
        return true;
    case Qt::Key_Home:
        MoveTo(0);
        return true;
    case Qt::Key_End:
        MoveTo(TileCount() - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Held down, it would jump again and again.
        if (!event.isAutoRepeat() && TileCount() > 0) emit chosen(highlight_);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_G:
    case Qt::Key_Tab:
        if (!event.isAutoRepeat()) Close();
        return true;
    default:
        return false;
    }
}

void PresenterOverview::MoveTo(int tile) {
    if (TileCount() == 0) return;
    // Moves past either end stop at the first or last tile; Left on tile 0 stays on 0.
    highlight_ = std::clamp(tile, 0, TileCount() - 1);
    KeepInSight();
    update();
}

double PresenterOverview::Scale() const {
    // The smaller of the two ratios, never below 1: at 1440 x 1080 it is min(2, 2.57) = 2; smaller
    // than designed, it draws at designed size.
    return std::max(1.0, std::min(width() / double(kDesigned.width()), height() / double(kDesigned.height())));
}

QPoint PresenterOverview::Origin() const {
    const double scale = Scale();
    // Centres the scaled 720 width: at 1920 x 1080 the scale is 2.57, the grid 1851 wide, the
    // origin x 34; the top stays 0.
    return {(width() - qRound(kDesigned.width() * scale)) / 2, 0};
}

int PresenterOverview::RowsInSight() const {
    const double scale = Scale();
    // Whole rows below the heading: at 420 high, (420 - 30) / 110 = 3.5, so 3; never fewer than 1.
    return std::max(1, int((height() - kGrid.y() * scale) / (kPitch.height() * scale)));
}

void PresenterOverview::KeepInSight() {
    const int row = highlight_ / kColumns;
    const int rows = RowsInSight();
    if (row < firstRow_) firstRow_ = row;
    // Scrolls the least needed: highlight in row 7 with 3 rows in sight and firstRow_ 0 gives
    // firstRow_ 5.
    if (row >= firstRow_ + rows) firstRow_ = row - rows + 1;
}

QSize PresenterOverview::ThumbnailBox() const {
    const double pixels = Scale() * devicePixelRatioF();
    // In device pixels, so at scale 1 on a screen of ratio 2 it is 264 x 160.
    return {qRound(kThumbnail.width() * pixels), qRound(kThumbnail.height() * pixels)};
}

std::vector<std::filesystem::path> PresenterOverview::PicturesWanted() const {
    std::vector<std::filesystem::path> paths;
    // Marks the tiles already listed so the rest follow once each; a picture on two tiles is still
    // listed twice.
    std::vector<bool> asked(tiles_.size(), false);
    for (const int t : TilesInSight()) {
        asked[static_cast<std::size_t>(t)] = true;
        paths.push_back(tiles_[static_cast<std::size_t>(t)].picture);
    }
    for (std::size_t t = 0; t < tiles_.size(); ++t) {
        if (!asked[t]) paths.push_back(tiles_[t].picture);
    }
    // A card has no picture.
    std::erase_if(paths, [](const std::filesystem::path& p) { return p.empty(); });
    return paths;
}

QImage PresenterOverview::Thumbnail(int tile) const {
    if (tile < 0 || tile >= TileCount()) return {};
    const auto thumbnail = thumbnails_.find(tiles_[static_cast<std::size_t>(tile)].picture);
    return thumbnail != thumbnails_.end() ? thumbnail->second : QImage();
}

std::vector<int> PresenterOverview::TilesInSight() const {
    std::vector<int> tiles;
    // From the first tile of firstRow_ for RowsInSight rows, cut at the tile count.
    const int first = firstRow_ * kColumns;
    const int end = std::min(TileCount(), first + RowsInSight() * kColumns);
    for (int t = first; t < end; ++t) tiles.push_back(t);
    return tiles;
}

QString PresenterOverview::TileLabel(int tile) const {
    if (tile < 0 || tile >= TileCount()) return {};
    return tiles_[static_cast<std::size_t>(tile)].label;
}

bool PresenterOverview::HasThumbnail(int tile) const {
    if (tile < 0 || tile >= TileCount()) return false;
    return thumbnails_.count(tiles_[static_cast<std::size_t>(tile)].picture) != 0;
}

QRect PresenterOverview::TileRect(int tile) const {
    // The row counts from the scrolled top; tiles above or below the rows in sight get an empty
    // rect.
    const int row = tile / kColumns - firstRow_;
    if (tile < 0 || tile >= TileCount() || row < 0 || row >= RowsInSight()) return {};
    const double scale = Scale();
    // Tile 7, unscrolled at scale 1 with origin 0: column 2, row 1, so (10 + 280, 30 + 110) =
    // (290, 140), 132 x 100 with its label.
    const QPoint at = Origin() + QPoint(qRound((kGrid.x() + tile % kColumns * kPitch.width()) * scale),
                                        qRound((kGrid.y() + row * kPitch.height()) * scale));
    return {at, QSize(qRound(kThumbnail.width() * scale), qRound((kThumbnail.height() + kLabelHeight) * scale))};
}

void PresenterOverview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills everything, as the opaque-paint attribute requires.
    painter.fillRect(rect(), QColor(kBackground));
    const double scale = Scale();
    painter.setPen(Qt::white);
    painter.setFont(SansFont(qRound(12 * scale)));
    const QRect heading(Origin() + kHeading.topLeft() * scale, kHeading.size() * scale);
    painter.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("一覧　←→↑↓ で選び Enter で移動　Esc・G で閉じる　（%1 / %2）")
                         .arg(highlight_ + 1)
                         .arg(TileCount()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont labelFont = SansFont(qRound(12 * scale));
    const QFont cardFont = SansFont(qRound(14 * scale));
    for (const int t : TilesInSight()) {
        const OverviewTile& tile = tiles_[static_cast<std::size_t>(t)];
        const QRect whole = TileRect(t);
        const QRect box(whole.topLeft(), QSize(whole.width(), qRound(kThumbnail.height() * scale)));
        // The label takes the tile's height left under the thumbnail.
        const QRect label(box.bottomLeft() + QPoint(0, 1), QSize(whole.width(), whole.height() - box.height()));
        const auto thumbnail = thumbnails_.find(tile.picture);
        // A card's text wins over any thumbnail.
        if (!tile.card.isEmpty()) {
            painter.fillRect(box, Qt::black);
            painter.setFont(cardFont);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, tile.card);
        } else if (thumbnail != thumbnails_.end()) {
            painter.fillRect(box, Qt::black);
            const QImage& image = thumbnail->second;
            // Fitted by its device-independent size, so a thumbnail made at a higher pixel ratio
            // fits like a smaller one, letterboxed on black.
            const QSize own = image.deviceIndependentSize().toSize();
            const FitRect fit = FitPicture(own.width(), own.height(), box.width(), box.height());
            painter.drawImage(QRect(box.x() + fit.x, box.y() + fit.y, fit.width, fit.height), image);
        } else {
            painter.fillRect(box, QColor(kPlaceholder));
        }
        painter.setFont(labelFont);
        // Green label and frame for the step on screen, yellow frame outside the tile for the
        // highlight; one tile can carry both.
        painter.setPen(t == current_ ? QColor(kCurrent) : QColor(Qt::white));
        painter.drawText(label, Qt::AlignCenter, t == current_ ? QStringLiteral("▶ %1").arg(tile.label) : tile.label);
        if (t == current_) {
            painter.setPen(QPen(QColor(kCurrent), std::max(1.0, 2 * scale)));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        if (t == highlight_) {
            painter.setPen(QPen(QColor(kHighlight), std::max(2.0, 3 * scale)));
            painter.drawRect(whole.adjusted(-2, -2, 1, 1));
        }
    }
}

void PresenterOverview::mousePressEvent(QMouseEvent* event) {
    // Other buttons go on to QWidget; a click between tiles does nothing.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    for (const int t : TilesInSight()) {
        if (TileRect(t).contains(event->position().toPoint())) {
            highlight_ = t;
            update();
            emit chosen(t);
            return;
        }
    }
}

void PresenterOverview::wheelEvent(QWheelEvent* event) {
    // Rows rounded up: 11 tiles make 3.
    const int rows = (TileCount() + kColumns - 1) / kColumns;
    // One row per event whatever the delta, clamped so the last row stays at the bottom; the
    // highlight may scroll away until the next move brings it back.
    const int step = event->angleDelta().y() < 0 ? 1 : event->angleDelta().y() > 0 ? -1 : 0;
    firstRow_ = std::clamp(firstRow_ + step, 0, std::max(0, rows - RowsInSight()));
    update();
}

void PresenterOverview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The rows in sight change with the size.
    KeepInSight();
    // Only growth: thumbnails made larger are drawn smaller as they are.
    const QSize box = ThumbnailBox();
    // Only growth beyond the largest box since opening asks again; expandedTo keeps the larger of
    // each side.
    if (open_ && (box.width() > thumbnailBox_.width() || box.height() > thumbnailBox_.height())) {
        thumbnailBox_ = thumbnailBox_.expandedTo(box);
        emit thumbnailsOutgrown();
    }
}
