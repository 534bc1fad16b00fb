#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

/// Ends the process with a message when, since construction, the process has used more than
/// `limit` of CPU time, or `limit` times kWallFactor has passed: a hang must fail the run, not
/// stall it. CPU time is what the work itself costs; the wall clock also counts waiting for a
/// shared, busy machine, so it gets more room and catches the hangs that burn no CPU.
class Watchdog {
public:
    static constexpr int kWallFactor = 3;
    Watchdog(std::chrono::seconds limit, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

/// The process's resident memory now (VmRSS) and at its peak (VmHWM), in KiB.
[[nodiscard]] long ResidentKiB();
[[nodiscard]] long PeakResidentKiB();

/// Starts the peak over from the current resident size; false where the system cannot.
bool ResetPeakResident();
