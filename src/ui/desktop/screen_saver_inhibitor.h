#pragma once

#include <cstdint>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

/// Asks the desktop session not to blank the screen (org.freedesktop.ScreenSaver on the
/// session bus) while held. Without a session bus or without that service it does nothing
/// and says nothing; it never waits on the bus except, briefly, when it goes.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    /// Talks to `bus`; `reason` is what the session may show the user.
    ScreenSaverInhibitor(QDBusConnection bus, QString reason, QObject* parent = nullptr);
    /// Lets the screen blank again before the program goes.
    ~ScreenSaverInhibitor() override;
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    /// Asks for no blanking, unless it is already asked for.
    void Hold();
    /// Lets the screen blank again.
    void Release();
    /// Release, waiting (at most a moment) until the session has been told.
    void ReleaseNow();
    /// True while the session has granted the request.
    [[nodiscard]] bool Granted() const { return cookie_.has_value(); }

private:
    void Answered(QDBusPendingCallWatcher* call);
    void UnInhibit(std::uint32_t cookie, bool wait);

    QDBusConnection bus_;
    QString reason_;
    bool wanted_ = false;
    std::optional<std::uint32_t> cookie_;
    QDBusPendingCallWatcher* asking_ = nullptr;
};
