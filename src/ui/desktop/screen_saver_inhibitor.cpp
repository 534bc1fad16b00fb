/*
 * Keeps an Inhibit request open with the session's screen saver service while wanted_ is set. Hold
 * sends the request without waiting, and Answered stores the returned cookie, or hands it straight
 * back when Release came first. Release sends UnInhibit without waiting. ReleaseNow, which the
 * destructor also runs, waits for a pending answer and for the UnInhibit. asking_ tracks the one
 * request in flight.
 */
#include "desktop/screen_saver_inhibitor.h"

#include <utility>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Long enough for a busy session, short enough that leaving never hangs on it.
constexpr int kTimeoutMs = 1000;

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QDBusConnection bus, QString reason, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), reason_(std::move(reason)) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    ReleaseNow();
}

void ScreenSaverInhibitor::Hold() {
    wanted_ = true;
    // A Hold made while a cookie is held or an answer is pending sends nothing. wanted_ is still
    // set, so a late answer is kept.
    if (cookie_ || asking_ != nullptr || !bus_.isConnected()) return;
    QDBusMessage call = Call(QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason_;
    asking_ = new QDBusPendingCallWatcher(bus_.asyncCall(call, kTimeoutMs), this);
    connect(asking_, &QDBusPendingCallWatcher::finished, this, &ScreenSaverInhibitor::Answered);
}

void ScreenSaverInhibitor::Answered(QDBusPendingCallWatcher* call) {
    if (call != asking_) return;
    asking_ = nullptr;
    // deleteLater defers the deletion, so the watcher can still be read below.
    call->deleteLater();
    const QDBusPendingReply<std::uint32_t> reply = *call;
    // No such service, or it refused: the screen may blank, as it would anyway.
    if (!reply.isValid()) return;
    if (wanted_) {
        cookie_ = reply.value();
    } else {
        // Released while the answer was on its way.
        UnInhibit(reply.value(), false);
    }
}

void ScreenSaverInhibitor::Release() {
    wanted_ = false;
    if (cookie_) UnInhibit(*std::exchange(cookie_, std::nullopt), false);
}

void ScreenSaverInhibitor::ReleaseNow() {
    wanted_ = false;
    if (asking_ != nullptr) {
        QDBusPendingCallWatcher* call = std::exchange(asking_, nullptr);
        // Blocks for up to kTimeoutMs, so that a grant still on its way is revoked rather than
        // left behind.
        call->waitForFinished();
        const QDBusPendingReply<std::uint32_t> reply = *call;
        if (reply.isValid()) cookie_ = reply.value();
        delete call;
    }
    if (cookie_) UnInhibit(*std::exchange(cookie_, std::nullopt), true);
}

void ScreenSaverInhibitor::UnInhibit(std::uint32_t cookie, bool wait) {
    QDBusMessage call = Call(QStringLiteral("UnInhibit"));
    call << cookie;
    // With wait, the blocking call makes sure the session has the message before returning.
    // Otherwise send only queues it.
    if (wait) {
        (void)bus_.call(call, QDBus::Block, kTimeoutMs);
    } else {
        bus_.send(call);
    }
}
