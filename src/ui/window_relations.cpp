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

namespace {

/// The window's QWindow, made now if need be. winId() alone, on a window that a widget owns,
/// would give every widget of the owner a native window of its own, and on Wayland such
/// subsurfaces swallow the owner's mouse moves.
QWindow* HandleOf(QWidget& window) {
    if (window.windowHandle() != nullptr) return window.windowHandle();
    const bool siblings = !QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    window.winId();
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, !siblings);
    return window.windowHandle();
}

}  // namespace

void MakeTransientFor(QWidget& window, QWidget& owner) {
    // The relation must be set before the window maps.
    QWindow* parent = HandleOf(owner);
    if (QWindow* handle = HandleOf(window)) handle->setTransientParent(parent);
}

void MakeIndependent(QWidget& window) {
    if (QWindow* handle = HandleOf(window)) handle->setTransientParent(nullptr);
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
