#pragma once

#include <cstddef>
#include <span>

#include <QSize>

/// What a JPEG's header says, and where it ends.
struct JpegHeader {
    QSize size;
    /// How many bytes from the start the header takes, up to the first scan's data.
    std::size_t length = 0;
};

/// The header at the start of `bytes`. Throws PictureError when it is unreadable (or ends
/// past `bytes`) or describes a picture that cannot be shown in 8-bit colour.
[[nodiscard]] JpegHeader ReadJpegHeader(std::span<const unsigned char> bytes);
