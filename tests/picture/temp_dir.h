/*
 * Owns a uniquely named directory under the system temporary directory for the object's lifetime,
 * creating it on construction and deleting it with its contents on destruction.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

/// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorimbel-picture-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, hence the writable string; failure
        // aborts.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
