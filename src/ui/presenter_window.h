#pragma once

#include <chrono>
#include <functional>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "presenter_frame.h"

class FittedPane;
class QKeyEvent;
class QLabel;
class QShowEvent;
class QHideEvent;

/// The presenter's own window: what the room sees, the next picture small, how far the show
/// has come and for how long. It never takes the keyboard focus; keys pressed in it go to
/// `keys`, as if pressed in the main window.
class PresenterWindow : public QWidget {
    Q_OBJECT
public:
    using KeyHandler = std::function<bool(const QKeyEvent&)>;
    using Clock = std::function<std::chrono::milliseconds()>;

    /// A window of its own, owned by `owner`; `elapsed` tells the time since the start card.
    PresenterWindow(QWidget& owner, KeyHandler keys, Clock elapsed);

    /// Shows `frame` from now on.
    void Follow(const PresenterFrame& frame);
    /// Puts the window on a screen that `audience` is not on, or beside it on its own.
    void PlaceAwayFrom(const QWidget& audience);

    /// Where a window of `own` size goes beside `room` (a frame) on a screen's `area`: right
    /// of it if it fits, else left of it, kept inside the area.
    [[nodiscard]] static QPoint BesidePosition(QRect room, QSize own, QRect area);
    /// "m:ss", or "h:mm:ss" from an hour on.
    [[nodiscard]] static QString ElapsedText(std::chrono::milliseconds elapsed);

signals:
    /// A frame has been taken in by Follow.
    void followed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Tick();

    KeyHandler keys_;
    Clock elapsed_;
    FittedPane* now_ = nullptr;
    FittedPane* next_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* elapsedLabel_ = nullptr;
    QTimer tick_;
};
