#pragma once

#include <filesystem>
#include <stdexcept>

#include "show/show.h"

/// A folder that could not be listed; what() is a Japanese message in UTF-8.
class ScanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// True when a file name's extension is ".jpg" in any ASCII letter case.
[[nodiscard]] bool IsPictureName(const std::filesystem::path& name);

/// Replaces FileList, Names and SlideCount with the folder's top-level JPEG files, in name
/// order, and sets SlidePos to -1; ShowRunning and SlideOrder stay. Throws ScanError, leaving
/// an empty list.
void ScanFolder(Show& show, const std::filesystem::path& folder);
