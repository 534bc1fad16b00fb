#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

class QWidget;

/// Hides the mouse cursor over a widget once the mouse has rested there for a while, and
/// shows it again at the first movement. Off, the widget keeps its normal cursor.
class IdleCursor : public QObject {
    Q_OBJECT
public:
    /// Watches `area`, off until SetOn(true).
    explicit IdleCursor(QWidget& area, std::chrono::milliseconds idle = std::chrono::seconds(2));

    void SetOn(bool on);
    /// How long the mouse must rest before the cursor goes.
    void SetIdleTime(std::chrono::milliseconds idle) { timer_.setInterval(idle); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hide();

    QWidget& area_;
    QTimer timer_;
    bool on_ = false;
};
