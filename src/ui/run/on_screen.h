#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include "picture/fit.h"
#include "picture/stage_recipe.h"
#include "run/shown_picture.h"

class QPainter;
class PictureWorker;

/// The picture on screen in the room: the picture or card, its fit to the area and the
/// resample kept for it, the cover and the stage it shows instead, the blank over it, and the
/// lines in its corners. The runner, the reveal, the round and the decode ahead write to it;
/// the picture area paints it and tells it nothing but its size at each paint.
class OnScreen : public QObject {
    Q_OBJECT
public:
    /// What covers the whole area instead of its picture while the presenter hides it.
    enum class Blank { None, Black, White };
    /// The corners of the area that can carry a line over the picture.
    enum class Corner { TopLeft, TopRight };

    /// What covers a picture as it is set: its stage's recipe, and the stage made ahead (null
    /// when none was).
    struct StagedCover {
        StageRecipe recipe;
        QImage stage;
    };

    /// Nothing on screen.
    explicit OnScreen(QObject* parent = nullptr);

    /// Shows `picture` from the next paint on, wearing `cover` from that paint on; nullptr
    /// leaves the area empty.
    void SetPicture(std::unique_ptr<ShownPicture> picture, StagedCover cover = {});
    /// Has the area paint what it shows now, not on the window's next update request (which
    /// waits for a timer): a step's picture and a stage of its reveal go the same way.
    void PaintNow() { emit paintNow(); }
    /// True while there is a picture to draw.
    [[nodiscard]] bool HasPicture() const { return picture_ != nullptr; }
    /// Adopts the refit that `worker` made of `path` after needsDecode; when it is not of
    /// this picture's file, the next paint decodes here. Repaints either way.
    void AdoptDecode(PictureWorker& worker, const std::filesystem::path& path);

    /// Covers the area with one colour, or (None) shows the picture again; the picture
    /// itself stays as it is.
    void SetBlank(Blank blank);
    [[nodiscard]] Blank blank() const { return blank_; }

    /// Draws the stage `recipe` instead of the picture, from the next paint until the next
    /// SetPicture or a Whole recipe: the picture itself is never drawn meanwhile, whatever
    /// the area's size. A stage is drawn from OfferStage's image when that is of this recipe
    /// and of the picture's fitted size, else made here from the fitted picture.
    void SetCover(StageRecipe recipe);
    [[nodiscard]] const StageRecipe& Cover() const { return cover_; }
    /// A stage of the picture on screen made ahead; one is kept.
    void OfferStage(const StageRecipe& recipe, QImage image);
    /// How many stages have had to be made here, for want of one made ahead.
    [[nodiscard]] std::uint64_t StagesMadeHere() const { return stagesMadeHere_; }

    /// Shows `text` in `corner` on a dark translucent plate over the picture (never over an
    /// empty area or a blank), in red with `warning`; an empty text shows nothing there.
    void SetCorner(Corner corner, const QString& text, bool warning = false);
    /// What `corner` shows now.
    [[nodiscard]] QString CornerShows(Corner corner) const { return corners_[static_cast<int>(corner)].text; }
    /// Where `corner`'s plate is drawn in an area of `area` logical pixels (empty when it
    /// shows nothing).
    [[nodiscard]] QRect CornerRect(Corner corner, QSize area) const;
    /// Where a plate showing `text` in `corner` is drawn in `area`.
    [[nodiscard]] static QRect PlateRect(Corner corner, const QString& text, QSize area);

    // For the area's paint.
    /// Makes sure the picture is fitted to `area` (logical pixels) resampled at `ratio`;
    /// throws when the picture cannot be drawn. Nothing to do without a picture.
    void Refit(QSize area, qreal ratio);
    /// Where the fitted picture goes in the area.
    [[nodiscard]] const FitRect& Fit() const { return fit_; }
    /// The picture as fitted for the last paint, whatever covers it (null when none).
    [[nodiscard]] const QImage& WholeImage() const { return scaled_; }
    /// What the area draws of its picture: the fitted picture, or its cover's stage.
    [[nodiscard]] const QImage& Drawn();
    [[nodiscard]] bool HasCorners() const;
    /// Draws the corners' plates for an area of `area`.
    void PaintCorners(QPainter& painter, QSize area) const;
    /// The picture or card as last painted in `area` (with `background` around it), null when
    /// the area is empty or has not been painted since it changed; blank() covers it. While a
    /// corner shows something, the whole area as painted, corners included.
    [[nodiscard]] const QImage& PaintedImage(QSize area, const QColor& background);

signals:
    /// The whole area is to be painted again.
    void changed();
    /// The whole area is to be painted again at once.
    void paintNow();
    /// Only `corner`'s plate is to be painted again; it showed `before` until now.
    void cornerChanged(OnScreen::Corner corner, const QString& before);
    /// SetBlank changed what covers the area.
    void blankChanged();
    /// The picture needs decoding at the area's new size: a paint of the picture already on
    /// screen that would first have to decode it larger paints the pixels at hand scaled and
    /// emits this instead (until AdoptDecode). A picture's first paint always decodes what its
    /// fit needs.
    void needsDecode();
    /// A stage had to be made here from the fitted picture: a zoom so made is enlarged from the
    /// fit, and one made from the file is wanted at this size. Delivered from the event loop.
    void stageWanted();

private:
    /// What a corner shows.
    struct CornerLine {
        QString text;
        bool warning = false;
    };

    std::unique_ptr<ShownPicture> picture_;
    // The picture scaled for the area size `scaledFor_`, so repaints do not rescale.
    QImage scaled_;
    FitRect fit_;
    QSize scaledFor_;
    qreal scaledRatio_ = 1.0;
    // The decode asked for elsewhere could not be used: this picture decodes here.
    bool decodeHere_ = false;
    // The picture has been painted since it was set: only then may a paint show its old
    // pixels scaled while the worker decodes it larger.
    bool onScreen_ = false;

    Blank blank_ = Blank::None;

    StageRecipe cover_;
    // The stage offered, and the one drawn (made from scaled_ or offered) for `stageOf_`.
    StageRecipe offeredRecipe_;
    QImage offered_;
    QImage stage_;
    StageRecipe stageRecipe_;
    qint64 stageOf_ = 0;
    std::uint64_t stagesMadeHere_ = 0;

    CornerLine corners_[2];
    std::uint64_t cornersVersion_ = 1;
    // PaintedImage with the corners drawn, for the stage and corners it was made of.
    QImage composed_;
    qint64 composedOf_ = 0;
    QSize composedFor_;
    std::uint64_t composedCorners_ = 0;
};
