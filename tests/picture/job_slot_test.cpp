#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "picture/worker/job_slot.h"
#include "picture/worker/worker_pool.h"

namespace {

struct Job {
    std::filesystem::path path;
};
using Queue = JobSlot<std::deque<Job>, std::vector<int>>;

/// Stops `pool`, which has no workers: nothing to wait for.
void Stop(WorkerPool& pool) {
    std::unique_lock lock(pool.mutex());
    pool.Stop(lock);
}

// Driven by hand as a worker would (take a job, end it, publish), without threads: whether an
// outcome is kept depends only on what happened to the slot while its job was under way.
TEST(JobSlotTest, AnOutcomeIsKeptOnlyWhenItsJobIsStillWantedAsItEnds) {
    struct Case {
        const char* meanwhile;
        std::function<void(Queue&, WorkerPool&)> happen;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](Queue&, WorkerPool&) {}, true},
        {"what waits replaced", [](Queue& slot, WorkerPool&) { (void)slot.ReplaceAsked({Job{"c"}}); }, true},
        {"asked anew", [](Queue& slot, WorkerPool&) { (void)slot.AskAnew({Job{"c"}}); }, false},
        {"given up", [](Queue& slot, WorkerPool&) { (void)slot.GiveUp(); }, false},
        {"the pool stopping", [](Queue&, WorkerPool& pool) { Stop(pool); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        WorkerPool pool({});
        Queue slot(pool, 3);
        (void)slot.AskAnew({Job{"a"}, Job{"b"}});
        Activity activity;
        EXPECT_EQ(slot.TakeNext(activity).path, "a");
        EXPECT_EQ(activity.slot, 3);
        EXPECT_EQ(activity.path, "a");
        c.happen(slot, pool);

        std::optional<int> outcome = 1;
        EXPECT_EQ(slot.Publish(activity, outcome), c.kept);
        // A dropped outcome stays with its worker, which frees it outside the lock.
        EXPECT_EQ(outcome.has_value(), !c.kept);
        EXPECT_EQ(slot.Take(), c.kept ? std::vector<int>{1} : std::vector<int>{});
    }
}

}  // namespace
