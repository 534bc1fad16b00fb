#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "picture/step_timing.h"

namespace {

// Built with the timing compiled in, whatever the build's own setting.
TEST(StepTimingTest, WritesTheStepThreadsMarksAndKeepsNoneFromOtherThreads) {
    testing::internal::CaptureStderr();
    std::thread worker([] {
        for (int i = 0; i < 10000; ++i) StepMark("worker");
        StepEnd();  // nothing of the worker's is kept to be written out
    });
    worker.join();
    StepMark("opened");
    StepMark("paint");
    StepEnd();
    StepEnd();  // an empty step writes nothing
    const std::string out = testing::internal::GetCapturedStderr();

    EXPECT_EQ(out.find("worker"), std::string::npos) << out;
    ASSERT_EQ(out.rfind("step opened=", 0), 0U) << out;
    EXPECT_NE(out.find(" paint="), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

}  // namespace
