#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>

#include "show/countdown.h"
#include "show/round_switches.h"
#include "show/show.h"
#include "show/step_roles.h"

class OnScreen;

/// What the presenter sees of the countdown: the seconds left, or the length ("30 秒") while
/// idle.
struct CountdownFace {
    QString text;
    bool idle = true;
    /// The last seconds, and zero.
    bool warning = false;
};

/// The quiz round's room: the host's switches for this run and the countdown the room sees.
/// It draws the countdown and the question number in the corners of the room's picture, ends
/// the countdown at every step (and starts it on a question when each question has its own),
/// and pauses and hides it with the picture while the area is blank.
class RoundControl : public QObject {
    Q_OBJECT
public:
    /// For `show` as shown by `screen`; everything off at first.
    RoundControl(OnScreen& screen, const Show& show, QObject* parent);

    [[nodiscard]] const RoundSwitches& Switches() const { return switches_; }
    [[nodiscard]] const Countdown& Timer() const { return countdown_; }
    /// The clock the countdown reads: the steady clock, unless a test sets its own.
    void SetClock(std::function<Countdown::Clock::time_point()> clock);
    /// Now by that clock.
    [[nodiscard]] Countdown::Clock::time_point Now() const { return clock_(); }

    /// T: starts the countdown on the picture on screen (never on a card), pauses it, resumes it.
    void ToggleCountdown();
    /// + and -: the length of the next countdown.
    void Longer();
    void Shorter();
    /// The switches; each holds for the rest of the run.
    void SetEachQuestion(bool on);
    void SetNumbers(bool on);
    void SetAnswersAtEnd(bool on);

    /// What the presenter sees of the countdown now.
    [[nodiscard]] CountdownFace CountdownNow() const;
    /// The countdown's seconds as the room reads them: "25", or "1:30" from a minute on.
    [[nodiscard]] static QString SecondsText(long long seconds);

    /// After any step, forward, back or a jump, and after a rescan.
    void Stepped();

signals:
    /// A switch, the length or the countdown's face changed.
    void changed();

private:
    /// The area went blank or came back.
    void BlankChanged();
    /// The part of the step on screen (None for a card of the stepper's own).
    [[nodiscard]] StepRole RoleOnScreen() const;
    /// A picture (not a card, not an empty area) is on screen.
    [[nodiscard]] bool OnPicture() const;
    /// Draws the corners from the state now and schedules the next second.
    void Show();
    void Tick();

    OnScreen& screen_;
    const ::Show& show_;
    RoundSwitches switches_;
    Countdown countdown_;
    // The countdown was paused by a blank, and runs on when the picture comes back.
    bool pausedByBlank_ = false;
    std::function<Countdown::Clock::time_point()> clock_ = [] { return Countdown::Clock::now(); };
    QTimer tick_;
};
