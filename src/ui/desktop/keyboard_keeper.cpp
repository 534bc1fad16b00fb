#include "desktop/keyboard_keeper.h"

#include <chrono>

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Long enough for a loaded compositor to map the window, short enough that the user's own
// move to it later is never undone.
constexpr std::chrono::seconds kMapTime(3);

}  // namespace

KeyboardKeeper::KeyboardKeeper(QWidget& keeper, QWidget& shown)
    : QObject(&shown), keeper_(keeper), shown_(shown), until_(QDeadlineTimer(0)) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardKeeper::FocusWindowChanged);
    shown.installEventFilter(this);
}

void KeyboardKeeper::Expect() {
    until_ = QDeadlineTimer(kMapTime);
}

bool KeyboardKeeper::eventFilter(QObject* watched, QEvent* event) {
    // A click into the window is the user's choice of where to work.
    if (watched == &shown_ && event->type() == QEvent::MouseButtonPress) until_ = QDeadlineTimer(0);
    return QObject::eventFilter(watched, event);
}

void KeyboardKeeper::FocusWindowChanged(QWindow* now) {
    if (now == nullptr || now != shown_.windowHandle() || until_.hasExpired()) return;
    until_ = QDeadlineTimer(0);
    // After Qt's own handling of the change: asked for while `shown` has the keyboard, the
    // activation is granted on the authority of the window that has it.
    QTimer::singleShot(0, this, [this] {
        if (keeper_.isVisible()) keeper_.activateWindow();
    });
}
