#pragma once

#include <filesystem>
#include <map>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

/// One step of the show as the overview shows it.
struct OverviewTile {
    /// "3", "3 答", "タイトル", "答え合わせ".
    QString label;
    /// The step's picture; empty for a card.
    std::filesystem::path picture;
    /// The card's text for a card, else empty.
    QString card;
};

/// The presenter view's overview of the show: every step in its order as a numbered
/// thumbnail, a highlight moved by the arrows, Enter or a click to go there. It lives inside
/// the presenter view, over its other parts, and never anywhere the room sees.
class PresenterOverview : public QWidget {
    Q_OBJECT
public:
    explicit PresenterOverview(QWidget* parent);

    /// Shows `tiles`, the highlight on `current`, thumbnails as they arrive.
    void Open(std::vector<OverviewTile> tiles, int current);
    void Close();
    [[nodiscard]] bool IsOpen() const { return open_; }
    /// The thumbnail of `picture` for every tile that shows it (null keeps the placeholder).
    void SetThumbnail(const std::filesystem::path& picture, const QImage& image);
    /// Marks step `step` as the one on screen.
    void SetCurrent(int step);
    /// The overview's own keys while it is open: arrows, Home, End, page keys, Enter, and Esc,
    /// G or Tab to close it. False for any other key.
    bool TakeKey(const QKeyEvent& event);

    /// The device pixels a thumbnail fills at the overview's present size.
    [[nodiscard]] QSize ThumbnailBox() const;
    /// The tiles' pictures to make thumbnails of, those on the first screen first.
    [[nodiscard]] std::vector<std::filesystem::path> PicturesWanted() const;
    /// The thumbnail tile `tile` shows; null while it has none.
    [[nodiscard]] QImage Thumbnail(int tile) const;
    /// The tiles on the overview's first screen as it opens (the highlight's), first to last.
    [[nodiscard]] std::vector<int> TilesInSight() const;
    [[nodiscard]] int TileCount() const { return static_cast<int>(tiles_.size()); }
    [[nodiscard]] int Highlight() const { return highlight_; }
    [[nodiscard]] QString TileLabel(int tile) const;
    [[nodiscard]] bool HasThumbnail(int tile) const;
    /// Where tile `tile` is drawn, in the overview's coordinates; empty when out of sight.
    [[nodiscard]] QRect TileRect(int tile) const;

signals:
    /// Enter or a click on tile `step`.
    void chosen(int step);
    /// The overview grew while open (the view went full screen): its thumbnails, made for a
    /// smaller ThumbnailBox, would be blurred; they are wanted again.
    void thumbnailsOutgrown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] double Scale() const;
    [[nodiscard]] QPoint Origin() const;
    [[nodiscard]] int RowsInSight() const;
    void MoveTo(int tile);
    /// Scrolls so that the highlight is in sight.
    void KeepInSight();

    std::vector<OverviewTile> tiles_;
    std::map<std::filesystem::path, QImage> thumbnails_;
    bool open_ = false;
    int highlight_ = 0;
    int current_ = -1;
    int firstRow_ = 0;
    /// The largest ThumbnailBox since it opened: what its thumbnails are made for.
    QSize thumbnailBox_;
};
