#pragma once

#include <filesystem>
#include <vector>

// Entries of every kind for the tests' folders; each returns the path it made and throws
// when it cannot.

/// A new file at `path` holding `bytes`.
std::filesystem::path WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

/// A named pipe: opening it for reading would wait for a writer.
std::filesystem::path MakeFifo(const std::filesystem::path& path);

/// A Unix-domain socket bound at `path` (and closed, leaving the entry).
std::filesystem::path MakeSocket(const std::filesystem::path& path);
