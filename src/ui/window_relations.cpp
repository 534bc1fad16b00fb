#include "window_relations.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void MakeTransientFor(QWidget& window, QWidget& owner) {
    // The native windows must exist for the relation to be set before the window maps.
    owner.winId();
    window.winId();
    if (window.windowHandle() != nullptr) window.windowHandle()->setTransientParent(owner.windowHandle());
}

void MakeIndependent(QWidget& window) {
    window.winId();
    if (window.windowHandle() != nullptr) window.windowHandle()->setTransientParent(nullptr);
}

void ShowFullScreenOn(QWidget& window, QScreen& screen) {
    if (window.isVisible() && window.isFullScreen() && window.screen() == &screen) return;
    if (window.isVisible() && window.screen() != &screen) window.hide();
    window.setScreen(&screen);
    // X11 keeps the position: the window must be on the screen before it fills it.
    window.move(screen.geometry().topLeft());
    // Not showFullScreen(), which also activates: the keyboard stays where it is.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    window.show();
}

void BringForward(QWidget& window) {
    if (window.isVisible() && !window.isActiveWindow() && OnWayland()) {
        // A Wayland client can neither raise a window nor be sure its activation is granted
        // (some compositors only mark it urgent); mapped afresh, the desktop puts it in front.
        window.hide();
    }
    window.show();
    window.raise();
    window.activateWindow();
}
