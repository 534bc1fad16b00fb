#pragma once

#include <QObject>

class QWidget;
struct wl_display;
struct wl_event_queue;
struct wl_surface;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

/// Keeps a Wayland compositor from idling (blanking, locking) while `window` is on screen and
/// the inhibition is held, through the compositor's idle-inhibit protocol: what wlroots
/// compositors such as sway offer instead of the session's screen-saver service. Off
/// Wayland, or on a compositor without the protocol, it does nothing.
class WaylandIdleInhibitor : public QObject {
    Q_OBJECT
public:
    explicit WaylandIdleInhibitor(QWidget& window);
    ~WaylandIdleInhibitor() override;
    WaylandIdleInhibitor(const WaylandIdleInhibitor&) = delete;
    WaylandIdleInhibitor& operator=(const WaylandIdleInhibitor&) = delete;

    void SetHeld(bool held);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Follows the window's surface: Qt makes a new one each time the window is shown.
    void Follow();
    void Drop();

    QWidget& window_;
    bool held_ = false;
    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    zwp_idle_inhibit_manager_v1* manager_ = nullptr;
    zwp_idle_inhibitor_v1* inhibitor_ = nullptr;
    wl_surface* surface_ = nullptr;
};
