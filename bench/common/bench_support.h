#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Median, lowest and highest of a set of timings.
struct Spread {
    double median;
    double low;
    double high;
};
[[nodiscard]] Spread SpreadOf(std::vector<double> values);

/// A numeric field of /proc/self/status in KiB (e.g. "VmHWM:"), or -1.
[[nodiscard]] long StatusKiB(const char* field);

/// Runs `self --peak mode argument` and returns the number it prints, or -1: a measure taken
/// in a fresh process, free of what this one already holds.
[[nodiscard]] long PeakInFreshProcess(const char* self, const char* mode, const std::filesystem::path& argument);

/// "p<i>.jpg": the name of the i-th picture a benchmark writes.
[[nodiscard]] std::string NumberedJpeg(int i);

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

/// A new, empty folder "sorimbel-bench-<name>-XXXXXX" under the system's temporary folder;
/// throws when it cannot be made. The benchmark removes it when done.
[[nodiscard]] std::filesystem::path FreshTempFolder(const std::string& name);
