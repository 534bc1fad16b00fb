/*
 * Provides a watchdog thread that aborts the process once a CPU or wall-time limit passes, and
 * reads the process's current and peak resident memory from /proc/self/status. The tests reset the
 * peak with ResetPeakResident before the work and read PeakResidentKiB after it.
 */
#include "guards.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <utility>

namespace {

std::chrono::nanoseconds ProcessCpuTime() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

Watchdog::Watchdog(std::chrono::seconds limit, std::string what)
    : thread_([this, limit, what = std::move(what)] {
          const auto cpu_start = ProcessCpuTime();
          const auto wall_end = std::chrono::steady_clock::now() + kWallFactor * limit;
          std::unique_lock lock(mutex_);
          // Wakes every 50 ms, or as soon as the destructor sets done_; the wait returns true only
          // then, ending the loop without aborting. Example: a 5 s limit gives a 15 s wall
          // deadline.
          while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
              const auto cpu = ProcessCpuTime() - cpu_start;
              const bool busy = cpu > limit;
              if (!busy && std::chrono::steady_clock::now() < wall_end) continue;
              std::fprintf(stderr, "watchdog: %s still running after %s\n", what.c_str(),
                           busy ? "its CPU time limit" : "its wall-clock limit");
              std::fprintf(stderr, "watchdog: limit %lld s of CPU time (used %.1f s), %lld s of wall time\n",
                           static_cast<long long>(limit.count()), std::chrono::duration<double>(cpu).count(),
                           static_cast<long long>((kWallFactor * limit).count()));
              std::abort();
          }
      }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

namespace {

long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    // Reads a word at a time: a key such as "VmHWM:" is followed by its number in kB, and any
    // other key skips the rest of its line. A missing field or unreadable file gives -1.
    while (status >> key) {
        if (key == field + ":") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

}  // namespace

long ResidentKiB() {
    return StatusKiB("VmRSS");
}

long PeakResidentKiB() {
    return StatusKiB("VmHWM");
}

bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs restarts the kernel's peak at the current resident size; a failed
    // open or write leaves the stream false.
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
