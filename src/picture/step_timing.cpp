#include "picture/step_timing.h"

#ifdef SORIMBEL_TIMING
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace {

// A step runs on the thread that started the program. The worker's decode ahead runs the
// same code and marks too, but it belongs to no step and nothing ever ends it, so its marks
// are dropped instead of piling up.
const std::thread::id kStepThread = std::this_thread::get_id();
std::string marks;

bool OnStepThread() {
    return std::this_thread::get_id() == kStepThread;
}

}  // namespace

void StepMark(const char* what) {
    if (!OnStepThread()) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    marks += ' ';
    marks += what;
    marks += '=';
    marks += std::to_string(std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec);
}

void StepEnd() {
    if (!OnStepThread() || marks.empty()) {
        return;
    }
    std::fprintf(stderr, "step%s\n", marks.c_str());
    marks.clear();
}
#endif
