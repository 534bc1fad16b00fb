#pragma once

#include <cstdint>

/// What tells one version of a file from another without reading it again: the same
/// device, inode, size and change times mean the same bytes.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    // Seconds and nanoseconds apart: one count of nanoseconds would overflow after 2262.
    std::int64_t modified_s = 0;
    long modified_ns = 0;
    std::int64_t changed_s = 0;
    long changed_ns = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
