/*
 * Keeps the screen awake while a show runs, through the session's screen saver and a Wayland idle
 * inhibitor on the window, and times the show from Start. End freezes the show's length, while
 * Stop only lets go.
 */
#include "run/show_session.h"

#include <QString>
#include <QWidget>

#include "desktop/session_bus.h"
#include "desktop/wayland_idle_inhibitor.h"

ShowSession::ShowSession(QWidget& window)
    : screenSaver_(SessionBusIfNamed(), QStringLiteral("スライドショーを上映中")),
      // A child of the window, whose surfaces it follows.
      idleInhibitor_(new WaylandIdleInhibitor(window)) {}

void ShowSession::Start() {
    screenSaver_.Release();
    screenSaver_.Hold();
    idleInhibitor_->SetHeld(true);
    sinceStart_.start();
    showLength_.reset();
}

void ShowSession::End() {
    screenSaver_.Release();
    idleInhibitor_->SetHeld(false);
    // The length is taken once per show, so a second End keeps the first. An End with no Start
    // before it records nothing.
    if (sinceStart_.isValid() && !showLength_) showLength_ = Elapsed();
}

void ShowSession::Stop() {
    screenSaver_.ReleaseNow();
    idleInhibitor_->SetHeld(false);
}

std::chrono::milliseconds ShowSession::Elapsed() const {
    if (showLength_) return *showLength_;
    if (!sinceStart_.isValid()) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(sinceStart_.elapsed());
}
