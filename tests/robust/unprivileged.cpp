/*
 * Reruns the current gtest case as uid and gid 65534 by way of setpriv. It reads the child's
 * combined output through popen and judges the outcome from that output and the exit status.
 */
#include "unprivileged.h"

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

std::string Quoted(const std::string& s) {
    std::string q = "'";
    // Each single quote becomes '\'' so the whole string reaches the shell as one word. For
    // example, it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

UnprivilegedRun RerunAsNobody() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // setpriv changes the ids and then runs the test binary itself, so nothing runs between a
    // fork and an exec in this (threaded) process.
    const std::string command = "env HOME=/tmp setpriv --reuid=65534 --regid=65534 --clear-groups " + Quoted(self) +
                                " " + Quoted("--gtest_filter=" + filter) + " 2>&1";
    UnprivilegedRun run;
    FILE* child = ::popen(command.c_str(), "r");
    // When popen fails, ran and passed stay false and the output stays empty.
    if (child == nullptr) return run;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, child)) run.output.append(buffer, n);
    const int status = ::pclose(child);
    // Without the RUN line for this exact test, the child never reached it.
    run.ran = run.output.find("[ RUN      ] " + filter) != std::string::npos;
    // Passing needs both a zero exit and the OK line for this test, since a zero exit alone could
    // come from a run that filtered out nothing.
    run.passed = run.ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                 run.output.find("[       OK ] " + filter) != std::string::npos;
    return run;
}
