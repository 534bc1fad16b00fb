#pragma once

#include <string>

struct UnprivilegedRun {
    /// The test started in the child: privileges could be dropped.
    bool ran = false;
    /// It passed there.
    bool passed = false;
    /// Everything the child printed.
    std::string output;
};

/// Runs the current test again in a child process as the user nobody, for tests that need
/// file permissions to apply (root reads everything).
[[nodiscard]] UnprivilegedRun RerunAsNobody();
