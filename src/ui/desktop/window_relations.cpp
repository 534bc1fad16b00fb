#include "desktop/window_relations.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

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

/// Keeps a window's transient parent through its showing: QWidget sets it back to the
/// owning widget's window each time it shows the window, just before the window maps.
class KeptTransientParent : public QObject {
public:
    static constexpr const char* kName = "KeptTransientParent";

    KeptTransientParent(QWidget& window, QWindow* parent) : QObject(&window), window_(window), parent_(parent) {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }
    void Set(QWindow* parent) {
        parent_ = parent;
        Apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void Apply() {
        if (window_.windowHandle() != nullptr && window_.windowHandle()->transientParent() != parent_) {
            window_.windowHandle()->setTransientParent(parent_);
        }
    }

    QWidget& window_;
    QPointer<QWindow> parent_;
};

/// Shows a window again where it was hidden. An X11 window manager places a transient
/// window afresh each time it maps, unless the window asks for a position of its own.
class KeptPlace : public QObject {
public:
    explicit KeptPlace(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            place_ = window_.geometry();
        } else if (event->type() == QEvent::Show && place_.isValid() && !window_.isFullScreen() &&
                   window_.windowHandle() != nullptr) {
            // Before the window maps, and on its QWindow: the widget skips a move to where it
            // already is, and only a position set on the QWindow goes out with the window.
            window_.windowHandle()->setGeometry(place_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QRect place_;
};

void KeepTransientParent(QWidget& window, QWindow* parent) {
    HandleOf(window);
    auto* kept = static_cast<KeptTransientParent*>(
        window.findChild<QObject*>(QLatin1String(KeptTransientParent::kName), Qt::FindDirectChildrenOnly));
    if (kept == nullptr) kept = new KeptTransientParent(window, parent);
    kept->Set(parent);
}

}  // namespace

void MakeTransientFor(QWidget& window, QWidget& owner) {
    // The relation must be set before the window maps.
    KeepTransientParent(window, HandleOf(owner));
}

void MakeIndependent(QWidget& window) {
    KeepTransientParent(window, nullptr);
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

void ComeBackWhereLeft(QWidget& window) {
    // Wayland has no window positions: there the desktop places a window each time.
    if (OnWayland()) return;
    new KeptPlace(window);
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
