#include "keys/key_router.h"

#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

KeyRouter::KeyRouter(QWidget& room, std::function<QWidget*()> view, std::function<bool(const QKeyEvent&, From)> take,
                     QObject* parent)
    : QObject(parent), room_(room), view_(std::move(view)), take_(std::move(take)) {
    // Before the widget with the focus: only the application sees a key that early.
    qApp->installEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (qobject_cast<QMenu*>(widget) != nullptr) return false;
    if (auto* bar = qobject_cast<QMenuBar*>(widget); bar != nullptr && bar->isVisible() && bar->activeAction()) {
        return false;
    }
    QWidget* window = widget->window();
    From from = From::Room;
    if (window == &room_) {
        from = From::Room;
    } else if (QWidget* view = view_(); view != nullptr && window == view) {
        from = From::View;
    } else {
        return false;
    }
    // A key no command takes goes on to the widget, and, passed on to its parents, comes
    // here again, taken by none again.
    return take_(static_cast<const QKeyEvent&>(*event), from);
}
