/*
 * Shared helpers for the benchmarks. Timings are summarised into median and range, and memory
 * fields are read from /proc/self/status. A peak is measured by running the benchmark binary again
 * in child mode and reading the number it prints. Test files are written into a folder made fresh
 * by mkdtemp.
 */
#include "bench_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

// Takes the values by copy, so sorting leaves the caller's vector alone; empty input gives all
// zeros. For an even count the median averages the middle two: {4, 1, 3, 2} sorts to 1, 2, 3, 4
// and gives median 2.5, low 1, high 4.
Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {0, 0, 0};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        // Matches the field as a line prefix. strtol skips the spaces after it and stops at " kB",
        // so "VmHWM:   123456 kB" gives 123456. An unreadable file or missing field gives -1.
        if (line.compare(0, length, field) == 0) {
            return std::strtol(line.c_str() + length, nullptr, 10);
        }
    }
    return -1;
}

long PeakInFreshProcess(const char* self, const char* mode, const std::filesystem::path& argument) {
    // Single quotes around the binary and the argument keep paths with spaces in one shell word.
    const std::string command = std::string("'") + self + "' --peak " + mode + " '" + argument.string() + "'";
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) {
        return -1;
    }
    long kib = -1;
    // Only the first number the child prints is read, and -1 stands for a failed popen or no
    // number. pclose waits for the child to end, and its exit status is not used.
    if (std::fscanf(child, "%ld", &kib) != 1) {
        kib = -1;
    }
    ::pclose(child);
    return kib;
}

std::string NumberedJpeg(int i) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on chained string operator+.
    std::string name = "p";
    name += std::to_string(i);
    name += ".jpg";
    return name;
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    // The default output mode truncates any existing file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path FreshTempFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("sorimbel-bench-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place in pattern's buffer, so the string then names the
    // folder it made. On failure, errno's text goes into the exception.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder like " + pattern + ": " + std::strerror(errno));
    }
    return pattern;
}
