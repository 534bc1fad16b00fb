#pragma once

#include <span>

#include <QSize>

/// The picture size in the JPEG header of `bytes`. Throws PictureError when the header is
/// unreadable or describes a picture that cannot be shown in 8-bit colour.
[[nodiscard]] QSize ReadJpegSize(std::span<const unsigned char> bytes);
