#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "picture/fit.h"
#include "picture/stage_recipe.h"
#include "run/shown_picture.h"

class QContextMenuEvent;
class QEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class PictureWorker;

/// The picture area: paints its current picture fitted into itself (window colour around
/// it, or everywhere when it has none) and reports clicks.
class PictureView : public QWidget {
    Q_OBJECT
public:
    /// What covers the whole area instead of its picture while the presenter hides it.
    enum class Blank { None, Black, White };

    /// An empty area named "Image1".
    explicit PictureView(QWidget* parent = nullptr);

    /// Shows `picture` from the next paint on; nullptr leaves the area empty.
    void SetPicture(std::unique_ptr<ShownPicture> picture);
    /// True while there is a picture to draw.
    [[nodiscard]] bool HasPicture() const { return picture_ != nullptr; }
    /// The designed size of the picture area.
    [[nodiscard]] QSize sizeHint() const override;
    /// The area pictures are fitted into, in logical pixels; they are resampled to the fit
    /// times devicePixelRatioF().
    [[nodiscard]] QSize PaintArea() const { return size(); }
    /// Adopts the refit that `worker` made of `path` after needsDecode; when it is not of
    /// this picture's file, the next paint decodes here. Repaints either way.
    void AdoptDecode(PictureWorker& worker, const std::filesystem::path& path);
    /// Covers the area with one colour, or (None) shows the picture again; the picture
    /// itself stays as it is.
    void SetBlank(Blank blank);
    [[nodiscard]] Blank blank() const { return blank_; }
    /// The picture or card as last painted, fitted to the area (null when the area is
    /// empty or has not been painted since it changed); blank() covers it. While a corner
    /// shows something, the whole area as painted, corners included.
    [[nodiscard]] const QImage& PaintedImage() const;

    /// Draws the stage `recipe` instead of the picture, from the next paint until the next
    /// SetPicture or a Whole recipe: the picture itself is never drawn meanwhile, whatever
    /// the area's size. A stage is drawn from OfferStage's image when that is of this recipe
    /// and of the picture's fitted size, else made here from the fitted picture.
    void SetCover(StageRecipe recipe);
    [[nodiscard]] const StageRecipe& Cover() const { return cover_; }
    /// A stage of the picture on screen made ahead; the area keeps one.
    void OfferStage(const StageRecipe& recipe, QImage image);
    /// How many stages the area has had to make itself, for want of one made ahead.
    [[nodiscard]] std::uint64_t StagesMadeHere() const { return stagesMadeHere_; }
    /// The picture as fitted for the last paint, whatever covers it (null when none).
    [[nodiscard]] const QImage& WholeImage() const { return scaled_; }

    /// The corners of the area that can carry a line over the picture.
    enum class Corner { TopLeft, TopRight };
    /// Shows `text` in `corner` on a dark translucent plate over the picture (never over an
    /// empty area or a blank), in red with `warning`; an empty text shows nothing there. Only
    /// the corner's rectangle is repainted.
    void SetCorner(Corner corner, const QString& text, bool warning = false);
    /// What `corner` shows now.
    [[nodiscard]] QString CornerShows(Corner corner) const { return corners_[static_cast<int>(corner)].text; }
    /// Where `corner`'s plate is drawn now, in the area's logical pixels (empty when it
    /// shows nothing).
    [[nodiscard]] QRect CornerRect(Corner corner) const;

signals:
    /// The area has just been painted.
    void painted();
    /// The picture needs decoding at the area's new size: a paint of the picture already on
    /// screen that would first have to decode it larger paints the pixels at hand scaled and
    /// emits this instead (until AdoptDecode). A picture's first paint always decodes what its
    /// fit needs.
    void needsDecode();
    /// SetBlank changed what covers the area.
    void blankChanged();
    /// A stage had to be made here from the fitted picture: a zoom so made is enlarged from the
    /// fit, and one made from the file is wanted at this size. Delivered from the event loop.
    void stageWanted();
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
    /// Makes sure `scaled_` holds the picture fitted to the current size; throws when the
    /// picture cannot be drawn.
    void Refit();
    void DropPictureAndReport(const QString& message);
    /// What a corner shows.
    struct CornerLine {
        QString text;
        bool warning = false;
    };
    [[nodiscard]] bool HasCorners() const;
    /// What the area draws of its picture: the picture, or its cover's stage.
    [[nodiscard]] const QImage& Drawn() const;
    void PaintCorners(QPainter& painter) const;

    CornerLine corners_[2];
    // PaintedImage with the corners drawn, for the scaled_ and corners it was made of.
    mutable QImage composed_;
    mutable qint64 composedOf_ = 0;
    mutable QSize composedFor_;
    mutable std::uint64_t composedCorners_ = 0;
    std::uint64_t cornersVersion_ = 1;

    StageRecipe cover_;
    // The stage offered, and the one drawn (made from scaled_ or offered) for `stageOf_`.
    StageRecipe offeredRecipe_;
    QImage offered_;
    mutable QImage stage_;
    mutable StageRecipe stageRecipe_;
    mutable qint64 stageOf_ = 0;
    mutable std::uint64_t stagesMadeHere_ = 0;

    std::unique_ptr<ShownPicture> picture_;
    // The picture scaled for the area size `scaledFor_`, so repaints do not rescale.
    QImage scaled_;
    FitRect fit_;
    QSize scaledFor_;
    qreal scaledRatio_ = 1.0;
    Blank blank_ = Blank::None;
    bool pressed_ = false;
    // The decode asked for elsewhere could not be used: this picture decodes here.
    bool decodeHere_ = false;
    // The picture has been painted since it was set: only then may a paint show its old
    // pixels scaled while the worker decodes it larger.
    bool onScreen_ = false;
};
