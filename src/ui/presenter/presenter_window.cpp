#include "presenter/presenter_window.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>

#include "desktop/window_relations.h"
#include "keys/key_help.h"
#include "presenter/fitted_pane.h"
#include "presenter/note_pane.h"
#include "presenter/presenter_overview.h"
#include "windows/fonts.h"

namespace {

constexpr QSize kSize(720, 420);
constexpr QRect kNow(10, 10, 480, 360);
constexpr QRect kNextCaption(505, 10, 205, 20);
constexpr QRect kNext(505, 32, 205, 154);
constexpr QRect kPosition(505, 200, 205, 50);
constexpr QRect kElapsed(505, 260, 205, 50);
// With notes: each note under its picture, the count and the clock side by side below the
// next one's.
constexpr QRect kNowWithNotes(10, 10, 480, 280);
constexpr QRect kNowNote(10, 298, 480, 112);
constexpr QRect kNextWithNotes(505, 32, 205, 124);
constexpr QRect kNextNote(505, 164, 205, 126);
constexpr QRect kPositionWithNotes(505, 300, 100, 50);
constexpr QRect kElapsedWithNotes(610, 300, 100, 50);
// The number being typed, over a corner of the room's mirror while it is typed.
constexpr QRect kDigits(10, 10, 205, 40);
// Enough for any show: a question number of more digits than this is a slip of the finger.
constexpr int kMostDigits = 4;
// The quiz round's countdown and question below the clock; with notes, side by side in the
// last row.
constexpr QRect kCountdown(505, 316, 205, 50);
constexpr QRect kQuestion(505, 372, 205, 36);
constexpr QRect kCountdownWithNotes(505, 354, 120, 56);
constexpr QRect kQuestionWithNotes(630, 354, 80, 56);
// Between the two windows when they share a screen.
constexpr int kGap = 8;

template <class Label>
Label* Place(Label* label, const char* name, QRect where) {
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

PresenterWindow::PresenterWindow(QWidget& owner, Clock elapsed)
    : QWidget(&owner, Qt::Window), elapsed_(std::move(elapsed)) {
    setObjectName(QStringLiteral("PresenterView"));
    setWindowTitle(QStringLiteral("発表者ビュー"));
    setFont(SansFont(11));
    // The room's window keeps the keyboard: the presenter only looks here.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    resize(kSize);
    // Owned by the main window, yet not transient for it: the desktop would then hold it
    // above the room's full-screen picture.
    MakeIndependent(*this);

    now_ = Place(new FittedPane(this), "PresenterNow", kNow);
    QLabel* caption = Place(new QLabel(QStringLiteral("次"), this), "PresenterNextCaption", kNextCaption);
    next_ = Place(new FittedPane(this), "PresenterNext", kNext);
    next_->setWordWrap(true);
    next_->OnImagePressed([this](QPointF point) { emit pointChosen(point); });
    position_ = Place(new QLabel(this), "PresenterPosition", kPosition);
    position_->setFont(SansFont(32));
    elapsedLabel_ = Place(new QLabel(this), "PresenterElapsed", kElapsed);
    elapsedLabel_->setFont(SansFont(32));
    nowNote_ = new NotePane(this);
    nowNote_->setObjectName(QStringLiteral("PresenterNowNote"));
    nextNote_ = new NotePane(this);
    nextNote_->setObjectName(QStringLiteral("PresenterNextNote"));
    digitsLabel_ = Place(new QLabel(this), "PresenterDigits", kDigits);
    digitsLabel_->setFont(SansFont(24));
    digitsLabel_->setAutoFillBackground(true);
    digitsLabel_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 190); color: white;"));
    digitsLabel_->hide();
    countdown_ = Place(new QLabel(this), "PresenterCountdown", kCountdown);
    question_ = Place(new QLabel(this), "PresenterQuestion", kQuestion);
    parts_ = {{now_, kNow, 11, kNowWithNotes},
              {caption, kNextCaption, 11},
              {next_, kNext, 11, kNextWithNotes},
              {position_, kPosition, 32, kPositionWithNotes, 22},
              {elapsedLabel_, kElapsed, 32, kElapsedWithNotes, 22},
              {nowNote_, kNowNote, 16},
              {nextNote_, kNextNote, 13},
              {digitsLabel_, kDigits, 24},
              {countdown_, kCountdown, 32, kCountdownWithNotes, 24},
              {question_, kQuestion, 22, kQuestionWithNotes, 14}};
    Lay();
    overview_ = new PresenterOverview(this);
    overview_->setGeometry(rect());
    connect(overview_, &PresenterOverview::chosen, this, [this](int step) {
        overview_->Close();
        emit stepWanted(step);
    });
    // Made last, over the overview too.
    help_ = new KeyHelp(*this);

    tick_.setInterval(std::chrono::seconds(1));
    connect(&tick_, &QTimer::timeout, this, &PresenterWindow::Tick);
}

void PresenterWindow::Follow(const PresenterFrame& frame) {
    // Shallow copies of what the area and the worker hold; the panes scale them when they
    // paint, after the room's window has been drawn.
    now_->ShowImage(frame.now, frame.nowBackground);
    if (frame.next.isNull()) {
        next_->ShowText(frame.nextText);
    } else {
        next_->ShowImage(frame.next, Qt::black);
    }
    position_->setText(QStringLiteral("%1 / %2").arg(frame.step).arg(frame.count));
    // Once a show has a note, the layout with notes holds until it starts again: the panes do
    // not jump at each picture without one. A folder without notes keeps the layout without.
    const bool notes = !frame.nowNote.isEmpty() || !frame.nextNote.isEmpty();
    if (const bool withNotes = notes || (withNotes_ && frame.step > 0); withNotes != withNotes_) {
        withNotes_ = withNotes;
        Lay();
    }
    nowNote_->ShowNote(frame.nowNote);
    nextNote_->ShowNote(frame.nextNote);
    question_->setText(frame.reveal.isEmpty() ? frame.question
                                              : QStringLiteral("%1　%2").arg(frame.question, frame.reveal));
    // Told apart from the clock above it while it runs.
    countdown_->setText(frame.countdownIdle ? frame.countdown : QStringLiteral("残り %1").arg(frame.countdown));
    QPalette colours = palette();
    if (frame.countdownWarning) {
        colours.setColor(QPalette::WindowText, QColor(220, 30, 30));
    } else if (frame.countdownIdle) {
        // The length the next start counts down from, quieter.
        colours.setColor(QPalette::WindowText, colours.color(QPalette::Disabled, QPalette::WindowText));
    }
    countdown_->setPalette(colours);
    Tick();
    emit followed();
}

void PresenterWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Lay();
}

void PresenterWindow::Lay() {
    const double scale = std::max(1.0, std::min(width() / double(kSize.width()), height() / double(kSize.height())));
    const QPoint origin((width() - qRound(kSize.width() * scale)) / 2,
                        (height() - qRound(kSize.height() * scale)) / 2);
    for (const Part& part : parts_) {
        const QRect& d = withNotes_ && !part.withNotes.isEmpty() ? part.withNotes : part.designed;
        const int pixels = withNotes_ && part.notesFontPixels > 0 ? part.notesFontPixels : part.fontPixels;
        part.widget->setGeometry(QRect(origin + QPoint(qRound(d.x() * scale), qRound(d.y() * scale)),
                                       QSize(qRound(d.width() * scale), qRound(d.height() * scale))));
        part.widget->setFont(SansFont(qRound(pixels * scale)));
    }
    nowNote_->FollowFont();
    nextNote_->FollowFont();
    // Made after the first layout, over every other part.
    if (overview_ != nullptr) overview_->setGeometry(rect());
}

void PresenterWindow::Tick() {
    elapsedLabel_->setText(ElapsedText(elapsed_()));
}

QString PresenterWindow::ElapsedText(std::chrono::milliseconds elapsed) {
    const long long seconds =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    const QString mmss = QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600) return mmss;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(mmss.rightJustified(5, QLatin1Char('0')));
}

void PresenterWindow::ShowAt(const PresenterPlace& place, const QWidget& room) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (place.mode == PresenterPlace::Mode::Hidden || place.screen < 0 || place.screen >= screens.size()) {
        hide();
        return;
    }
    QScreen& screen = *screens.at(place.screen);
    if (place.mode == PresenterPlace::Mode::FullScreen) {
        ShowFullScreenOn(*this, screen);
        return;
    }
    if (isVisible() && (isFullScreen() || this->screen() != &screen)) hide();
    if (isVisible()) return;
    setScreen(&screen);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    resize(kSize);
    move(BesidePosition(room.frameGeometry(), frameGeometry().size(), screen.availableGeometry()));
    show();
}

QPoint PresenterWindow::BesidePosition(QRect room, QSize own, QRect area) {
    int x = room.right() + 1 + kGap;
    if (x + own.width() > area.right() + 1) x = room.left() - kGap - own.width();
    const int x_max = std::max(area.left(), area.right() + 1 - own.width());
    const int y_max = std::max(area.top(), area.bottom() + 1 - own.height());
    return {std::clamp(x, area.left(), x_max), std::clamp(room.top(), area.top(), y_max)};
}

void PresenterWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closedByUser();
}

void PresenterWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key arrives as a key press as well, which goes to the main window.
    if (event->reason() == QContextMenuEvent::Mouse) emit menuRequested(event->globalPos());
    event->accept();
}

void PresenterWindow::TypeDigit(int digit) {
    if (digits_.size() < kMostDigits) SetDigits(digits_ + QChar('0' + digit));
}

bool PresenterWindow::TakeOpenKey(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (!digits_.isEmpty()) {
        switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!event.isAutoRepeat()) {
                const int number = digits_.toInt();
                SetDigits({});
                overview_->Close();
                emit questionWanted(number);
            }
            return true;
        case Qt::Key_Backspace:
            SetDigits(digits_.left(digits_.size() - 1));
            return true;
        case Qt::Key_Escape:
            SetDigits({});
            return true;
        default:
            break;
        }
    }
    return overview_->TakeKey(event);
}

void PresenterWindow::SetDigits(QString digits) {
    digits_ = std::move(digits);
    digitsLabel_->setText(digits_.isEmpty() ? QString() : QStringLiteral("問 %1 へ").arg(digits_));
    digitsLabel_->setVisible(!digits_.isEmpty());
}

void PresenterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Tick();
    tick_.start();
}

void PresenterWindow::hideEvent(QHideEvent* event) {
    // Closed, it costs nothing and holds no picture.
    tick_.stop();
    // Out of sight, the view takes no keys: nothing typed or opened waits for its return.
    overview_->Close();
    help_->Close();
    SetDigits({});
    now_->Drop();
    next_->Drop();
    nowNote_->ShowNote({});
    nextNote_->ShowNote({});
    QWidget::hideEvent(event);
}
