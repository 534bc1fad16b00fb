/*
 * Builds and runs the presenter's window. Fixed labels sit at a designed 720×420 layout, and
 * Follow fills them with images fitted the way the picture area fits them, plus a step count. An
 * elapsed-time label is refreshed by a one-second timer that runs only while the window is shown.
 * ShowAt hides the window, shows it full screen through ShowFullScreenOn, or shows it as a normal
 * window placed next to the room's window by BesidePosition. Keys go to the handler given at
 * construction, and mouse menus and accepted closes are reported as signals.
 */
#include "presenter_window.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "fit.h"
#include "fonts.h"
#include "window_relations.h"

namespace {

// The designed layout puts the room's 4:3 picture on the left and a column of the next picture and
// the texts on its right; Follow fits images into exactly these sizes.
constexpr QSize kSize(720, 420);
constexpr QRect kNow(10, 10, 480, 360);
constexpr QRect kNextCaption(505, 10, 205, 20);
constexpr QRect kNext(505, 32, 205, 154);
constexpr QRect kPosition(505, 200, 205, 50);
constexpr QRect kElapsed(505, 260, 205, 50);
// Between the two windows when they share a screen.
constexpr int kGap = 8;

QLabel* Place(QLabel* label, const char* name, QRect where) {
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

/// `image` fitted into `box` as the picture area fits it, on `background`.
QPixmap Fitted(const QImage& image, QSize box, QColor background, qreal ratio) {
    // The pixmap has box × ratio device pixels but reports `box` as its logical size, so it stays
    // sharp on high-density screens; a 480×360 box at ratio 2 holds 960×720 pixels.
    QPixmap pixmap(box * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(background);
    if (image.isNull()) return pixmap;
    // The fit is measured in device-independent size, so an image that carries its own pixel ratio
    // is fitted by its logical size, as the painter's coordinates are.
    const QSize own = image.deviceIndependentSize().toSize();
    const FitRect fit = FitPicture(own.width(), own.height(), box.width(), box.height());
    if (fit.width <= 0 || fit.height <= 0) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(fit.x, fit.y, fit.width, fit.height), image);
    return pixmap;
}

}  // namespace

PresenterWindow::PresenterWindow(QWidget& owner, KeyHandler keys, Clock elapsed)
    : QWidget(&owner, Qt::Window), keys_(std::move(keys)), elapsed_(std::move(elapsed)) {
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

    now_ = Place(new QLabel(this), "PresenterNow", kNow);
    Place(new QLabel(QStringLiteral("次"), this), "PresenterNextCaption", kNextCaption);
    next_ = Place(new QLabel(this), "PresenterNext", kNext);
    next_->setWordWrap(true);
    position_ = Place(new QLabel(this), "PresenterPosition", kPosition);
    position_->setFont(SansFont(32));
    elapsedLabel_ = Place(new QLabel(this), "PresenterElapsed", kElapsed);
    elapsedLabel_->setFont(SansFont(32));

    tick_.setInterval(std::chrono::seconds(1));
    connect(&tick_, &QTimer::timeout, this, &PresenterWindow::Tick);
}

void PresenterWindow::Follow(const PresenterFrame& frame) {
    const qreal ratio = devicePixelRatioF();
    // The ratio is read at each Follow, so the pixmaps match the screen the window is on at that
    // moment.
    now_->setPixmap(Fitted(frame.now, kNow.size(), frame.nowBackground, ratio));
    // With no next picture, the card's text is shown, or an empty text for any other step; the
    // label's word wrap lets a long card fit.
    if (frame.next.isNull()) {
        next_->setPixmap(QPixmap());
        next_->setText(frame.nextText);
    } else {
        // The next picture is shown on black, whatever the room's background is.
        next_->setPixmap(Fitted(frame.next, kNext.size(), Qt::black, ratio));
    }
    position_->setText(QStringLiteral("%1 / %2").arg(frame.step).arg(frame.count));
    // The time is brought up to date together with the frame, without waiting up to a second for
    // the timer.
    Tick();
}

void PresenterWindow::Tick() {
    elapsedLabel_->setText(ElapsedText(elapsed_()));
}

QString PresenterWindow::ElapsedText(std::chrono::milliseconds elapsed) {
    // A negative time reads as 0:00. At 3725 s, mmss is "2:05"; past an hour it is padded to
    // "02:05" and follows "1:", giving "1:02:05".
    const long long seconds = std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    const QString mmss = QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600) return mmss;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(mmss.rightJustified(5, QLatin1Char('0')));
}

void PresenterWindow::ShowAt(const PresenterPlace& place, const QWidget& room) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A screen index outside the current list hides the window, just as Hidden does.
    if (place.mode == PresenterPlace::Mode::Hidden || place.screen < 0 || place.screen >= screens.size()) {
        hide();
        return;
    }
    QScreen& screen = *screens.at(place.screen);
    if (place.mode == PresenterPlace::Mode::FullScreen) {
        ShowFullScreenOn(*this, screen);
        return;
    }
    // A shown window is hidden and placed anew only when it is full screen or on another screen;
    // one already windowed on that screen stays where it is.
    if (isVisible() && (isFullScreen() || this->screen() != &screen)) hide();
    if (isVisible()) return;
    setScreen(&screen);
    // Full screen is cleared and the designed size restored before frameGeometry is read, so the
    // position is worked out for the normal window.
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    resize(kSize);
    move(BesidePosition(room.frameGeometry(), frameGeometry().size(), screen.availableGeometry()));
    show();
}

QPoint PresenterWindow::BesidePosition(QRect room, QSize own, QRect area) {
    // QRect's right() is left + width − 1, hence the +1s. Take a room at 0,0 sized 1280×800, a
    // window 720 wide and an area 1920 wide: the right side gives x = 1288, but 1288 + 720
    // overflows 1920, so the left side gives −728, which is clamped to 0.
    int x = room.right() + 1 + kGap;
    if (x + own.width() > area.right() + 1) x = room.left() - kGap - own.width();
    // When the window is larger than the area, the maximum falls back to the area's edge, so the
    // top-left corner stays inside it.
    const int x_max = std::max(area.left(), area.right() + 1 - own.width());
    const int y_max = std::max(area.top(), area.bottom() + 1 - own.height());
    return {std::clamp(x, area.left(), x_max), std::clamp(room.top(), area.top(), y_max)};
}

void PresenterWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The signal is sent only for a close the base handler accepted.
    if (event->isAccepted()) emit closedByUser();
}

void PresenterWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key arrives as a key press as well, which goes to the main window.
    if (event->reason() == QContextMenuEvent::Mouse) emit menuRequested(event->globalPos());
    event->accept();
}

void PresenterWindow::keyPressEvent(QKeyEvent* event) {
    // Keys the handler takes are accepted here; all others get QWidget's default handling.
    if (keys_ && keys_(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresenterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Tick();
    // The label is filled at once and then every second until hideEvent stops the timer.
    tick_.start();
}

void PresenterWindow::hideEvent(QHideEvent* event) {
    // Closed, it costs nothing.
    tick_.stop();
    QWidget::hideEvent(event);
}
