/*
 * Blanks the cursor over one widget after a quiet spell. A single-shot timer, restarted by each
 * mouse move the event filter sees, fires Hide, and on_ gates both, so nothing happens while it is
 * off.
 */
#include "desktop/idle_cursor.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

IdleCursor::IdleCursor(QWidget& area, std::chrono::milliseconds idle) : QObject(&area), area_(area) {
    timer_.setSingleShot(true);
    timer_.setInterval(idle);
    connect(&timer_, &QTimer::timeout, this, &IdleCursor::Hide);
    area_.installEventFilter(this);
}

void IdleCursor::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    // Moves without a button held reach the area only while it tracks the mouse.
    area_.setMouseTracking(on);
    if (on) {
        timer_.start();
    } else {
        timer_.stop();
        // Turning it off also brings back a cursor that Hide had blanked.
        area_.unsetCursor();
    }
}

void IdleCursor::Hide() {
    if (on_) area_.setCursor(Qt::BlankCursor);
}

bool IdleCursor::eventFilter(QObject* watched, QEvent* event) {
    if (on_ && watched == &area_ && event->type() == QEvent::MouseMove) {
        area_.unsetCursor();
        timer_.start();
    }
    return QObject::eventFilter(watched, event);
}
