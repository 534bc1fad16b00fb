#pragma once

#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "picture/stage_recipe.h"
#include "run/on_screen.h"

class QContextMenuEvent;
class QEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

/// The picture area: paints the picture on screen (OnScreen) fitted into itself (window
/// colour around it, or everywhere when it has none), its cover's stage, its blank and its
/// corners, and reports presses, clicks, the menu button and changes of its size.
class PictureView : public QWidget {
    Q_OBJECT
public:
    using Blank = OnScreen::Blank;
    using Corner = OnScreen::Corner;

    /// An area named "Image1" that paints `screen`, which outlives it.
    explicit PictureView(OnScreen& screen, QWidget* parent = nullptr);

    /// What the area paints.
    [[nodiscard]] OnScreen& Screen() { return screen_; }
    /// The designed size of the picture area.
    [[nodiscard]] QSize sizeHint() const override;
    /// The area pictures are fitted into, in logical pixels; they are resampled to the fit
    /// times devicePixelRatioF().
    [[nodiscard]] QSize PaintArea() const { return size(); }

    // What the area shows, as OnScreen says it for this area's size.
    [[nodiscard]] bool HasPicture() const { return screen_.HasPicture(); }
    [[nodiscard]] Blank blank() const { return screen_.blank(); }
    [[nodiscard]] const StageRecipe& Cover() const { return screen_.Cover(); }
    [[nodiscard]] std::uint64_t StagesMadeHere() const { return screen_.StagesMadeHere(); }
    [[nodiscard]] const QImage& WholeImage() const { return screen_.WholeImage(); }
    [[nodiscard]] QString CornerShows(Corner corner) const { return screen_.CornerShows(corner); }
    /// Where `corner`'s plate is drawn now, in the area's logical pixels (empty when it
    /// shows nothing).
    [[nodiscard]] QRect CornerRect(Corner corner) const { return screen_.CornerRect(corner, size()); }
    /// The picture or card as last painted, fitted to the area (see OnScreen::PaintedImage).
    [[nodiscard]] const QImage& PaintedImage();

signals:
    /// The area has just been painted.
    void painted();
    /// The area's size or device pixel ratio may have changed (a resize, a screen change).
    void areaChanged();
    /// The left button went down on the area: a click may follow.
    void pressed();
    /// A left-button press and release, both on the area.
    void clicked();
    /// The left button came up, after clicked() when it made a click.
    void released();
    /// The right button asks for the picture's menu at `global`.
    void menuRequested(QPoint global);
    /// The current picture could not be drawn and was removed. Delivered from the event
    /// loop, never from inside a paint, so a receiver may open a dialog.
    void drawFailed(const QString& message);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// The second press of a double-click: no click of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void DropPictureAndReport(const QString& message);

    OnScreen& screen_;
    bool pressed_ = false;
};
