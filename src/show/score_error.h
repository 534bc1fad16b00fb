#pragma once

#include <stdexcept>

/// A score file that could not be read or written; what() is one Japanese line in UTF-8 that
/// says why, without the file's name.
class ScoreFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
