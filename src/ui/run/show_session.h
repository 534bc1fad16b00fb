#pragma once

#include <chrono>
#include <optional>

#include <QElapsedTimer>

#include "desktop/screen_saver_inhibitor.h"

class QWidget;
class WaylandIdleInhibitor;

/// What a running show asks of the desktop, from the start card to the end card: the screen
/// kept awake (the session's screen saver, and a Wayland compositor's idle inhibition for
/// `window`), and the show's clock.
class ShowSession {
public:
    explicit ShowSession(QWidget& window);
    ShowSession(const ShowSession&) = delete;
    ShowSession& operator=(const ShowSession&) = delete;

    /// The start card of a new show: asks afresh, so that an old request never outlives the
    /// show it was for, and the clock starts from zero.
    void Start();
    /// No show runs any more: the screen may rest, and the clock keeps the show's length.
    void End();
    /// The program is closing: everything is let go at once.
    void Stop();
    /// The time since the start card; the show's length once it has ended.
    [[nodiscard]] std::chrono::milliseconds Elapsed() const;
    [[nodiscard]] ScreenSaverInhibitor& ScreenSaver() { return screenSaver_; }

private:
    ScreenSaverInhibitor screenSaver_;
    WaylandIdleInhibitor* idleInhibitor_ = nullptr;
    QElapsedTimer sinceStart_;
    std::optional<std::chrono::milliseconds> showLength_;
};
