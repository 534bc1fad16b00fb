#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>

class QMouseEvent;
class QPaintEvent;

/// A pane of the presenter's view: an image fitted into it as the picture area fits its
/// picture, or a line of text. The image is scaled in the pane's own paint, once per image
/// and size, so showing it costs whoever hands it over nothing but a shallow copy.
class FittedPane : public QLabel {
public:
    using QLabel::QLabel;

    /// Shows `image` (null: only the background) fitted on `background` from the next paint.
    void ShowImage(QImage image, QColor background);
    /// Shows `text` instead of an image.
    void ShowText(const QString& text);
    /// Lets go of the image and its scaled copy, e.g. while the view is closed.
    void Drop();
    /// Tells `pressed` where the left button goes down on the image, as fractions of its
    /// width and height.
    void OnImagePressed(std::function<void(QPointF)> pressed) { pressed_ = std::move(pressed); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool showsImage_ = false;
    QImage image_;
    QColor background_;
    // `image_` fitted for the pane's size and pixel ratio at its last paint.
    QPixmap fitted_;
    std::function<void(QPointF)> pressed_;
};
