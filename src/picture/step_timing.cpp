#include "step_timing.h"

#ifdef SORIMBEL_TIMING
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// The main thread's step only; the worker marks nothing.
thread_local std::string marks;

}  // namespace

void StepMark(const char* what)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    marks += ' ';
    marks += what;
    marks += '=';
    marks += std::to_string(std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec);
}

void StepEnd()
{
    if (marks.empty()) {
        return;
    }
    std::fprintf(stderr, "step%s\n", marks.c_str());
    marks.clear();
}
#endif
