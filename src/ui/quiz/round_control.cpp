#include "quiz/round_control.h"

#include <chrono>
#include <utility>

#include "run/on_screen.h"
#include "show/step_roles.h"
#include "windows/guarded.h"

namespace {

// From here on the room sees the countdown in red.
constexpr long long kWarningSeconds = 5;

}  // namespace

RoundControl::RoundControl(OnScreen& screen, const ::Show& show, QObject* parent)
    : QObject(parent), screen_(screen), show_(show) {
    tick_.setSingleShot(true);
    // A coarse timer may come a few percent early or late: the second would show twice, or
    // be skipped.
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this] { Guarded([this] { Tick(); }); });
    connect(&screen_, &OnScreen::blankChanged, this, [this] { Guarded([this] { BlankChanged(); }); });
}

StepRole RoundControl::RoleOnScreen() const {
    // The end card leaves SlidePos past the last step, as the last picture does.
    if (!show_.ShowRunning) return {};
    return RoleOf(show_, show_.SlidePos - 1);
}

void RoundControl::SetClock(std::function<Countdown::Clock::time_point()> clock) {
    clock_ = std::move(clock);
    Show();
}

bool RoundControl::OnPicture() const {
    if (!screen_.HasPicture()) return false;
    switch (RoleOnScreen().kind) {
    case StepRole::Kind::Title:
    case StepRole::Kind::Question:
    case StepRole::Kind::Answer:
        return true;
    case StepRole::Kind::None:
    case StepRole::Kind::Card:
        return false;
    }
    return false;
}

void RoundControl::ToggleCountdown() {
    // Under a blank the room sees nothing of it: the blank's key brings both back.
    if (screen_.blank() != OnScreen::Blank::None) return;
    const auto now = Now();
    switch (countdown_.StateAt(now)) {
    case Countdown::State::Idle:
    case Countdown::State::AtZero:
        if (!OnPicture()) return;
        countdown_.Start(now);
        break;
    case Countdown::State::Running:
        countdown_.Pause(now);
        break;
    case Countdown::State::Paused:
        countdown_.Resume(now);
        break;
    }
    Show();
}

void RoundControl::Longer() {
    if (countdown_.Longer()) emit changed();
}

void RoundControl::Shorter() {
    if (countdown_.Shorter()) emit changed();
}

void RoundControl::SetEachQuestion(bool on) {
    if (switches_.eachQuestion == on) return;
    switches_.eachQuestion = on;
    emit changed();
}

void RoundControl::SetNumbers(bool on) {
    if (switches_.numbers == on) return;
    switches_.numbers = on;
    Show();
}

void RoundControl::SetAnswersAtEnd(bool on) {
    if (switches_.answersAtEnd == on) return;
    switches_.answersAtEnd = on;
    emit changed();
}

void RoundControl::Stepped() {
    countdown_.End();
    pausedByBlank_ = false;
    if (switches_.eachQuestion && OnPicture()) {
        // A question as it is first shown; not its answer, nor the question shown again with it.
        const StepRole role = RoleOnScreen();
        if (role.kind == StepRole::Kind::Question && !role.again) countdown_.Start(Now());
    }
    Show();
}

void RoundControl::BlankChanged() {
    const auto now = Now();
    if (screen_.blank() != OnScreen::Blank::None) {
        if (countdown_.StateAt(now) == Countdown::State::Running) {
            countdown_.Pause(now);
            pausedByBlank_ = true;
        }
    } else if (pausedByBlank_) {
        pausedByBlank_ = false;
        countdown_.Resume(now);
    }
    Show();
}

QString RoundControl::SecondsText(long long seconds) {
    if (seconds < 60) return QString::number(seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

CountdownFace RoundControl::CountdownNow() const {
    const auto now = Now();
    const long long left = countdown_.SecondsLeft(now);
    CountdownFace face;
    face.idle = countdown_.StateAt(now) == Countdown::State::Idle;
    face.text = face.idle ? QStringLiteral("%1 秒").arg(left) : SecondsText(left);
    face.warning = !face.idle && left <= kWarningSeconds;
    return face;
}

void RoundControl::Show() {
    tick_.stop();
    const auto now = Now();
    const bool onPicture = OnPicture();
    const CountdownFace face = CountdownNow();
    screen_.SetCorner(OnScreen::Corner::TopRight, onPicture && !face.idle ? face.text : QString(), face.warning);
    QString number;
    if (switches_.numbers && onPicture) {
        const StepRole role = RoleOnScreen();
        if (role.number > 0) number = QString::number(role.number);
    }
    screen_.SetCorner(OnScreen::Corner::TopLeft, number);
    if (const auto next = countdown_.NextChange(now)) {
        // At the boundary itself, rounded up to the timer's millisecond: never before it.
        tick_.start(std::chrono::ceil<std::chrono::milliseconds>(*next - now));
    }
    emit changed();
}

void RoundControl::Tick() {
    // A tick a hair early (the clock's rounding) finds the same second: the corner is not
    // repainted, and the next tick waits for the boundary.
    Show();
}
