#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "presenter/presenter_frame.h"
#include "presenter/presenter_placement.h"

class QCloseEvent;
class QContextMenuEvent;
class FittedPane;
class KeyHelp;
class NotePane;
class PresenterOverview;
class QKeyEvent;
class QLabel;
class QResizeEvent;
class QShowEvent;
class QHideEvent;

/// The presenter's own window: what the room sees, the next picture small, the host's notes
/// of both, how far the show has come and for how long. It never takes the keyboard focus;
/// the keys pressed in it reach the show's commands as those of the picture window do.
class PresenterWindow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    /// A window of its own, owned by `owner`; `elapsed` tells the time since the start card.
    PresenterWindow(QWidget& owner, Clock elapsed);

    /// Shows `frame` from now on.
    void Follow(const PresenterFrame& frame);
    /// Shows the window as `place` says: full screen on its screen, or as a normal window
    /// beside `room`; hides it for Hidden.
    void ShowAt(const PresenterPlace& place, const QWidget& room);

    /// Where a window of `own` size goes beside `room` (a frame) on a screen's `area`: right
    /// of it if it fits, else left of it, kept inside the area.
    [[nodiscard]] static QPoint BesidePosition(QRect room, QSize own, QRect area);
    /// "m:ss", or "h:mm:ss" from an hour on.
    [[nodiscard]] static QString ElapsedText(std::chrono::milliseconds elapsed);

    /// The overview of the show's steps, over the view's other parts while it is open.
    [[nodiscard]] PresenterOverview& Overview() const { return *overview_; }
    /// The keys at a glance, over every other part while it is open.
    [[nodiscard]] KeyHelp& Help() const { return *help_; }
    /// The question number typed so far, empty when none.
    [[nodiscard]] const QString& Digits() const { return digits_; }
    /// A digit of the question's number being typed.
    void TypeDigit(int digit);
    void ClearDigits() { SetDigits({}); }
    /// The keys of what is open in it, before the show's: Enter, Backspace and Esc while a
    /// number is being typed, the overview's keys while it is open. True when the key was one
    /// of them.
    bool TakeOpenKey(const QKeyEvent& event);

signals:
    /// Its close box closed it.
    void closedByUser();
    /// The right button asks for the picture's menu at `global`.
    void menuRequested(QPoint global);
    /// A frame has been taken in by Follow.
    void followed();
    /// The overview's Enter or click asks to go to step `step`.
    void stepWanted(int step);
    /// A number typed and Enter ask to go to question `number`.
    void questionWanted(int number);
    /// The left button went down on the next pane's picture, at `point` (fractions of it).
    void pointChosen(QPointF point);

protected:
    /// Full screen, the layout grows with the window, centred.
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Tick();
    /// Places and sizes the parts for the window's size and the layout in use.
    void Lay();
    void SetDigits(QString digits);

    Clock elapsed_;
    /// A part of the layout: where it is at the designed size, and its font's pixel size; and
    /// the same while notes are shown, where they differ (an empty rect or 0: the same).
    struct Part {
        QWidget* widget;
        QRect designed;
        int fontPixels;
        QRect withNotes = {};
        int notesFontPixels = 0;
    };
    std::vector<Part> parts_;
    // The layout with notes, from the first note of a show until a show starts again.
    bool withNotes_ = false;
    FittedPane* now_ = nullptr;
    FittedPane* next_ = nullptr;
    NotePane* nowNote_ = nullptr;
    NotePane* nextNote_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* elapsedLabel_ = nullptr;
    QLabel* digitsLabel_ = nullptr;
    PresenterOverview* overview_ = nullptr;
    KeyHelp* help_ = nullptr;
    QString digits_;
    QLabel* countdown_ = nullptr;
    QLabel* question_ = nullptr;
    QTimer tick_;
};
