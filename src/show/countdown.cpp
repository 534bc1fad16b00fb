/*
 * Keeps a length the host steps by 10 s and, while running, the time point of zero or, while
 * paused, the time left. Callers pass now to every call. AtZero is never stored but derived by
 * StateAt, so Pause and NextChange treat an expired countdown as stopped.
 */
#include "show/countdown.h"

namespace {

/// Whole seconds in `left`, rounded up.
std::int64_t CeilSeconds(Countdown::Clock::duration left) {
    if (left <= Countdown::Clock::duration::zero()) return 0;
    // Rounds up: with 29.2 s left this gives 30, so a countdown just started shows its whole
    // length.
    const auto whole = std::chrono::ceil<std::chrono::seconds>(left);
    return whole.count();
}

}  // namespace

bool Countdown::Longer() {
    // Checked before any change, so at the limit nothing moves; zeroAt_ is never touched here.
    if (length_ + kStep > kLongest) return false;
    length_ += kStep;
    return true;
}

bool Countdown::Shorter() {
    if (length_ - kStep < kShortest) return false;
    length_ -= kStep;
    return true;
}

void Countdown::Start(Clock::time_point now) {
    state_ = State::Running;
    zeroAt_ = now + length_;
}

void Countdown::Pause(Clock::time_point now) {
    if (StateAt(now) != State::Running) return;
    state_ = State::Paused;
    held_ = zeroAt_ - now;
}

void Countdown::Resume(Clock::time_point now) {
    if (state_ != State::Paused) return;
    state_ = State::Running;
    zeroAt_ = now + held_;
}

void Countdown::End() {
    state_ = State::Idle;
}

Countdown::State Countdown::StateAt(Clock::time_point now) const {
    if (state_ == State::Running && now >= zeroAt_) return State::AtZero;
    return state_;
}

std::int64_t Countdown::SecondsLeft(Clock::time_point now) const {
    switch (StateAt(now)) {
    case State::Idle:
        return length_.count();
    case State::Running:
        return CeilSeconds(zeroAt_ - now);
    case State::Paused:
        return CeilSeconds(held_);
    case State::AtZero:
        return 0;
    }
    return 0;
}

std::optional<Countdown::Clock::time_point> Countdown::NextChange(Clock::time_point now) const {
    // Example: with 29.4 s left the display shows 30, and the result is zeroAt_ − 29 s, which is
    // 0.4 s from now.
    if (StateAt(now) != State::Running) return std::nullopt;
    // Shown k while more than k - 1 seconds are left: k - 1 from the moment that many are.
    return zeroAt_ - std::chrono::seconds(SecondsLeft(now) - 1);
}
