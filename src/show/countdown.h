#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

/// The countdown a quiz room sees: a length the host sets, then whole seconds counted down
/// from it. Time is passed in, so the same steady clock drives the window and the tests.
class Countdown {
public:
    using Clock = std::chrono::steady_clock;
    enum class State { Idle, Running, Paused, AtZero };

    static constexpr std::chrono::seconds kFirstLength{30};
    static constexpr std::chrono::seconds kStep{10};
    static constexpr std::chrono::seconds kShortest{10};
    static constexpr std::chrono::seconds kLongest{600};

    /// What the next start counts down from.
    [[nodiscard]] std::chrono::seconds Length() const { return length_; }
    /// Ten seconds more or less, within kShortest..kLongest; a countdown under way keeps its
    /// own. False when the length is already at its limit.
    bool Longer();
    bool Shorter();

    /// Starts from the length, whatever the state.
    void Start(Clock::time_point now);
    /// Holds the seconds left while running; does nothing otherwise.
    void Pause(Clock::time_point now);
    /// Runs on from the seconds held while paused; does nothing otherwise.
    void Resume(Clock::time_point now);
    /// Back to idle.
    void End();

    /// The state at `now`: a running countdown whose time is up is at zero.
    [[nodiscard]] State StateAt(Clock::time_point now) const;
    /// The whole seconds left at `now`, rounded up (a countdown just started shows its
    /// length); the length while idle.
    [[nodiscard]] std::int64_t SecondsLeft(Clock::time_point now) const;
    /// When SecondsLeft next changes, while running; none otherwise.
    [[nodiscard]] std::optional<Clock::time_point> NextChange(Clock::time_point now) const;

private:
    std::chrono::seconds length_ = kFirstLength;
    State state_ = State::Idle;
    // Running: when it reaches zero. Paused: what was left.
    Clock::time_point zeroAt_;
    Clock::duration held_{};
};
