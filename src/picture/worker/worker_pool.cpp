#include "picture/worker/worker_pool.h"

#include <algorithm>
#include <thread>
#include <utility>

WorkerPool::WorkerPool(std::function<void()> finished) : finished_(std::move(finished)) {}

void WorkerPool::Staff(const std::shared_ptr<Jobs>& jobs) {
    if (!OneIsFree() && std::all_of(busy_.begin(), busy_.end(), [](const Activity* a) { return a->given_up; })) {
        Start(jobs);
    }
}

void WorkerPool::StaffNow(const std::shared_ptr<Jobs>& jobs) {
    if (!OneIsFree()) {
        Start(jobs);
    }
}

void WorkerPool::Start(const std::shared_ptr<Jobs>& jobs) {
    // The thread holds `jobs`, and with it this pool, for as long as it runs.
    std::thread([jobs, this] { Run(jobs, *this); }).detach();
    ++workers_;
}

void WorkerPool::GiveUpAll() {
    for (Activity* a : busy_) {
        a->given_up = true;
    }
}

void WorkerPool::DecodeUnlessStopping(Activity& activity, const std::function<void()>& decode) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        activity.decoding = true;
    }
    decode();
    {
        const std::lock_guard lock(mutex_);
        activity.decoding = false;
    }
    changed_.notify_all();
}

void WorkerPool::Stop(std::unique_lock<std::mutex>& lock) {
    stopping_ = true;
    changed_.notify_all();
    // A decode under way is the processor's work and ends soon; a read may never end and is
    // not waited for.
    changed_.wait(lock, [this] {
        return std::none_of(busy_.begin(), busy_.end(), [](const Activity* a) { return a->decoding; });
    });
}

void WorkerPool::ForgetFinished() {
    const std::lock_guard told(finishedMutex_);
    finished_ = nullptr;
}

void WorkerPool::Run(const std::shared_ptr<Jobs>& jobs, WorkerPool& pool) {
    std::unique_lock lock(pool.mutex_);
    for (;;) {
        ++pool.idle_;
        pool.changed_.wait(lock, [&] { return pool.stopping_ || jobs->HasWork(); });
        --pool.idle_;
        if (pool.stopping_) {
            break;
        }
        Activity activity;
        std::unique_ptr<Task> task = jobs->Next(activity);
        pool.busy_.push_back(&activity);
        lock.unlock();

        task->Do(activity);

        lock.lock();
        pool.busy_.erase(std::find(pool.busy_.begin(), pool.busy_.end(), &activity));
        const bool wanted = task->Publish(activity);
        lock.unlock();
        pool.changed_.notify_all();
        // What nobody wants any more goes outside the lock.
        task.reset();
        if (wanted) {
            const std::lock_guard told(pool.finishedMutex_);
            if (pool.finished_) {
                pool.finished_();
            }
        }
        lock.lock();
        // One worker waiting for work is enough.
        if (pool.idle_ > 0 && !jobs->HasWork()) {
            break;
        }
    }
    --pool.workers_;
}
