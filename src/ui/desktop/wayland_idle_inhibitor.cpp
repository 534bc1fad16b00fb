/*
 * Keeps a Wayland compositor from going idle through the idle-inhibit protocol while SetHeld(true)
 * holds and the widget's window is visible. The constructor binds the manager on a private event
 * queue and watches the window's show and hide events only when the compositor offers the
 * protocol. Follow then creates or drops a single inhibitor to match held_, visibility and the
 * current surface. Drop clears inhibitor_ and surface_ together, and the destructor drops and then
 * frees the manager and queue. On any other platform manager_ stays null and every step does
 * nothing.
 */
#include "desktop/wayland_idle_inhibitor.h"

#include <cstdint>
#include <cstring>

#include <qpa/qplatformnativeinterface.h>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client-protocol.h"

namespace {

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto** manager = static_cast<zwp_idle_inhibit_manager_v1**>(data);
    // Only the first announcement of the manager is bound, at version 1.
    if (*manager == nullptr && std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
        *manager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
    }
}

void Withdrawn(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{Announced, Withdrawn};

}  // namespace

WaylandIdleInhibitor::WaylandIdleInhibitor(QWidget& window) : QObject(&window), window_(window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) return;
    display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (display_ == nullptr) return;
    // A queue of our own, so that Qt's dispatching of its queue never meets our objects.
    queue_ = wl_display_create_queue(display_);
    wl_registry* registry = wl_display_get_registry(display_);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), queue_);
    wl_registry_add_listener(registry, &kRegistryListener, &manager_);
    // One round trip on this queue delivers the registry's announcements, so manager_ is either
    // set or known to be absent before the constructor goes on.
    wl_display_roundtrip_queue(display_, queue_);
    // The registry is needed only for this one bind; the bound manager outlives it.
    wl_registry_destroy(registry);
    if (manager_ == nullptr) return;
    window_.installEventFilter(this);
}

WaylandIdleInhibitor::~WaylandIdleInhibitor() {
    Drop();
    if (manager_ != nullptr) zwp_idle_inhibit_manager_v1_destroy(manager_);
    if (queue_ != nullptr) {
        // Sends any buffered destroy requests before the queue goes.
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
}

void WaylandIdleInhibitor::SetHeld(bool held) {
    held_ = held;
    Follow();
}

bool WaylandIdleInhibitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // The surface is made or gone only once the event has been handled.
        QTimer::singleShot(0, this, [this] { Follow(); });
    }
    return QObject::eventFilter(watched, event);
}

void WaylandIdleInhibitor::Follow() {
    if (manager_ == nullptr) return;
    wl_surface* surface = nullptr;
    if (held_ && window_.isVisible() && window_.windowHandle() != nullptr) {
        surface = static_cast<wl_surface*>(
            QGuiApplication::platformNativeInterface()->nativeResourceForWindow("surface", window_.windowHandle()));
    }
    // Nothing changes when the wanted surface already has its inhibitor, or when none is wanted
    // and none exists.
    if (surface == surface_ && (surface == nullptr) == (inhibitor_ == nullptr)) return;
    Drop();
    if (surface == nullptr) return;
    inhibitor_ = zwp_idle_inhibit_manager_v1_create_inhibitor(manager_, surface);
    surface_ = surface;
    // Sends the request to the compositor now instead of leaving it in the outgoing buffer.
    wl_display_flush(display_);
}

void WaylandIdleInhibitor::Drop() {
    if (inhibitor_ != nullptr) {
        zwp_idle_inhibitor_v1_destroy(inhibitor_);
        wl_display_flush(display_);
    }
    inhibitor_ = nullptr;
    surface_ = nullptr;
}
