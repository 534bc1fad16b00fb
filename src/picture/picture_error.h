#pragma once

#include <stdexcept>

/// A picture that could not be loaded or drawn; what() is a readable message in UTF-8.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
