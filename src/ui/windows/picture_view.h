#pragma once

#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QPointer>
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

    /// An area named "Image1" that paints nothing of its own until Paint.
    explicit PictureView(QWidget* parent = nullptr);

    /// Paints `screen` from now on (and nothing once it has gone).
    void Paint(OnScreen& screen);
    /// What the area paints.
    [[nodiscard]] OnScreen& Shown() { return screen_ ? *screen_ : nothing_; }
    [[nodiscard]] const OnScreen& Shown() const { return screen_ ? *screen_ : nothing_; }
    /// The designed size of the picture area.
    [[nodiscard]] QSize sizeHint() const override;
    /// The area pictures are fitted into, in logical pixels; they are resampled to the fit
    /// times devicePixelRatioF().
    [[nodiscard]] QSize PaintArea() const { return size(); }

    // What the area shows, as OnScreen says it for this area's size.
    [[nodiscard]] bool HasPicture() const { return Shown().HasPicture(); }
    [[nodiscard]] Blank blank() const { return Shown().blank(); }
    [[nodiscard]] const StageRecipe& Cover() const { return Shown().Cover(); }
    [[nodiscard]] std::uint64_t StagesMadeHere() const { return Shown().StagesMadeHere(); }
    [[nodiscard]] const QImage& WholeImage() const { return Shown().WholeImage(); }
    [[nodiscard]] QString CornerShows(Corner corner) const { return Shown().CornerShows(corner); }
    /// Where `corner`'s plate is drawn now, in the area's logical pixels (empty when it
    /// shows nothing).
    [[nodiscard]] QRect CornerRect(Corner corner) const { return Shown().CornerRect(corner, size()); }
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

    // Before Paint and after its screen went: an empty area.
    OnScreen nothing_;
    QPointer<OnScreen> screen_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection paintNow_;
    QMetaObject::Connection cornerChanged_;
    bool pressed_ = false;
};
