#pragma once

// Timestamps along one step, from the click to the flushed paint, for the benchmark build
// only (configured with SORIMBEL_TIMING=ON); in every other build these do nothing.
#ifdef SORIMBEL_TIMING
/// Notes the monotonic time of `what` in the current step.
void StepMark(const char* what);
/// Writes the step's marks as one line to standard error and starts a new step.
void StepEnd();
#else
inline void StepMark(const char*) {}
inline void StepEnd() {}
#endif
