#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "picture/worker/worker_pool.h"

namespace job_slot_detail {

// A slot holds one job or outcome (std::optional) or several in order (std::deque of jobs,
// std::vector of outcomes).
template <typename T>
bool IsEmpty(const std::optional<T>& one) {
    return !one;
}
template <typename T>
bool IsEmpty(const std::deque<T>& many) {
    return many.empty();
}
template <typename T>
T PopFront(std::optional<T>& one) {
    T job = std::move(*one);
    one.reset();
    return job;
}
template <typename T>
T PopFront(std::deque<T>& many) {
    T job = std::move(many.front());
    many.pop_front();
    return job;
}
template <typename T>
void Put(std::optional<T>& one, T&& outcome) {
    one = std::move(outcome);
}
template <typename T>
void Put(std::vector<T>& many, T&& outcome) {
    many.push_back(std::move(outcome));
}

}  // namespace job_slot_detail

/// One kind of the worker's jobs: what is asked and not begun, what is under way, what is done
/// and not taken. `Asked` holds its jobs, each with a `path` (std::optional for one at a time,
/// std::deque for a queue), and `Done` their outcomes (std::optional or std::vector).
///
/// A generation tells the work still wanted from the work given up: asking anew or giving up
/// starts a new one, and what a worker was doing for an older one is dropped when it ends.
/// Every call is made with the pool's lock held; what a call returns was dropped, for the
/// caller to free once it has let go of the lock (freeing big images takes a moment).
template <typename Asked, typename Done>
class JobSlot {
public:
    using Job = typename Asked::value_type;
    using Outcome = typename Done::value_type;
    /// What asking anew or giving up took out of the slot.
    struct Dropped {
        Asked asked;
        Done done;
    };

    /// `kind` marks this slot's work among what the pool's workers do.
    JobSlot(WorkerPool& pool, int kind) : pool_(pool), kind_(kind) {}
    JobSlot(const JobSlot&) = delete;
    JobSlot& operator=(const JobSlot&) = delete;

    [[nodiscard]] WorkerPool& pool() const { return pool_; }
    [[nodiscard]] const Asked& asked() const { return asked_; }
    [[nodiscard]] const Done& done() const { return done_; }
    [[nodiscard]] bool HasAsked() const { return !job_slot_detail::IsEmpty(asked_); }

    /// True when `activity` is this slot's work and still wanted.
    [[nodiscard]] bool Wanted(const Activity& activity) const {
        return activity.slot == kind_ && activity.generation == generation_ && !pool_.stopping();
    }
    /// How many workers are at work for this slot that is still wanted.
    [[nodiscard]] int UnderWay() const {
        const std::vector<Activity*>& busy = pool_.busy();
        return static_cast<int>(
            std::count_if(busy.begin(), busy.end(), [&](const Activity* a) { return Wanted(*a); }));
    }
    /// True when a worker is at work still wanted on `path`.
    [[nodiscard]] bool UnderWayOn(const std::filesystem::path& path) const {
        const std::vector<Activity*>& busy = pool_.busy();
        return std::any_of(busy.begin(), busy.end(),
                           [&](const Activity* a) { return a->path == path && Wanted(*a); });
    }
    /// True while something asked is still to come: waiting, or under way and still wanted.
    [[nodiscard]] bool ToCome() const { return HasAsked() || UnderWay() > 0; }

    /// Asks `asked` in place of everything asked before: what waited, what is under way (its
    /// outcome is dropped when it ends) and what is done and not taken.
    [[nodiscard]] Dropped AskAnew(Asked asked) {
        ++generation_;
        return {std::exchange(asked_, std::move(asked)), std::exchange(done_, Done{})};
    }
    /// Gives up everything asked, as AskAnew with nothing.
    [[nodiscard]] Dropped GiveUp() { return AskAnew(Asked{}); }
    /// Puts `asked` in place of what waits only: what is under way and what is done stay.
    Asked ReplaceAsked(Asked asked) { return std::exchange(asked_, std::move(asked)); }

    /// HasAsked(): takes the job to begin next and describes it in `activity`.
    [[nodiscard]] Job TakeNext(Activity& activity) {
        Job job = job_slot_detail::PopFront(asked_);
        activity = Activity{kind_, generation_, job.path};
        return job;
    }
    /// Keeps `outcome` (if any) of the work `activity` describes as done when that work is still
    /// wanted; returns whether it was. An unwanted outcome is left where it is, for the worker
    /// to free outside the lock.
    [[nodiscard]] bool Publish(const Activity& activity, std::optional<Outcome>& outcome) {
        if (!Wanted(activity)) {
            return false;
        }
        if (outcome) {
            job_slot_detail::Put(done_, std::move(*outcome));
            outcome.reset();
        }
        return true;
    }
    /// What is done, handed over once.
    [[nodiscard]] Done Take() { return std::exchange(done_, Done{}); }

private:
    WorkerPool& pool_;
    const int kind_;
    std::uint64_t generation_ = 0;
    Asked asked_;
    Done done_;
};
