#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/// What one worker is doing, kept on its own stack while it does it.
struct Activity {
    /// Which kind of job it is, in the terms of whoever drives the pool.
    int slot = 0;
    std::uint64_t generation = 0;
    std::filesystem::path path;
    /// The work was given up while this ran: its read may never end.
    bool given_up = false;
    /// In the decode (work for the processor and Qt's thread pool), no longer reading.
    bool decoding = false;
};

/// The threads that do a driver's jobs. A read may stall for as long as its file likes, so
/// no call here waits for one: a worker still busy with work that was given up is left to
/// finish alone while a new one takes over, and ends on its own. One mutex, `mutex()`,
/// guards the pool and whatever the driver keeps beside it; "lock held" below means it.
class WorkerPool {
public:
    /// One job taken from the driver, carried by the worker that does it.
    class Task {
    public:
        virtual ~Task() = default;
        /// Does the job, lock not held.
        virtual void Do(Activity& activity) = 0;
        /// Lock held: hands the outcome over when it is still wanted; returns whether it was.
        /// What is left in the task is freed once the lock is let go.
        [[nodiscard]] virtual bool Publish(const Activity& activity) = 0;
    };

    /// What the workers ask of the driver.
    class Jobs {
    public:
        virtual ~Jobs() = default;
        /// Lock held: true when a job may start now.
        [[nodiscard]] virtual bool HasWork() const = 0;
        /// Lock held, HasWork() true: takes the job to do next and describes it in `activity`.
        [[nodiscard]] virtual std::unique_ptr<Task> Next(Activity& activity) = 0;
    };

    /// `finished` (may be empty) runs on a worker after each job whose outcome was wanted.
    explicit WorkerPool(std::function<void()> finished);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    [[nodiscard]] std::mutex& mutex() const { return mutex_; }
    /// Wakes the workers after work was queued (lock not held).
    void Notify() { changed_.notify_all(); }

    /// Lock held: starts a worker for work just queued when every worker is busy with work
    /// that was given up (and may never end). `jobs` must own this pool, so that a worker
    /// outliving its asker still finds both.
    void Staff(const std::shared_ptr<Jobs>& jobs);
    /// Lock held: starts a worker for work that must wait behind no other, unless one is free.
    void StaffNow(const std::shared_ptr<Jobs>& jobs);
    /// Lock held: starts one more worker, for work that may run beside what is under way.
    void StartAnother(const std::shared_ptr<Jobs>& jobs) { Start(jobs); }
    /// Lock held: marks all work under way as given up, so that new work never waits for it.
    void GiveUpAll();
    /// Lock held: the work under way.
    [[nodiscard]] const std::vector<Activity*>& busy() const { return busy_; }
    /// Lock held: true once Stop has begun.
    [[nodiscard]] bool stopping() const { return stopping_; }
    /// Lock held.
    [[nodiscard]] int workers() const { return workers_; }

    /// Runs `decode` for `activity` unless the pool is stopping: a worker whose read ended
    /// after that must not start work that outlives the program's own teardown. Lock not held.
    void DecodeUnlessStopping(Activity& activity, const std::function<void()>& decode);

    /// Lock held through `lock`: stops taking work and waits for the decodes under way (the
    /// processor's work, which ends soon), never for a read.
    void Stop(std::unique_lock<std::mutex>& lock);
    /// Lock not held, after Stop: once this returns, `finished` is never called again.
    void ForgetFinished();

private:
    /// Lock held: true while some worker is waiting for work or about to look for it.
    [[nodiscard]] bool OneIsFree() const { return workers_ > static_cast<int>(busy_.size()); }
    void Start(const std::shared_ptr<Jobs>& jobs);
    static void Run(const std::shared_ptr<Jobs>& jobs, WorkerPool& pool);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int workers_ = 0;
    int idle_ = 0;
    std::vector<Activity*> busy_;

    // Apart, so that Stop's caller can wait for a call in progress without holding `mutex_`.
    std::mutex finishedMutex_;
    std::function<void()> finished_;
};
