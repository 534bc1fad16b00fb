#pragma once

#include <vector>

/// The reference the benchmark holds our draw against: libjpeg's plain full-size decode
/// of `jpeg` into 4-byte pixels, as a viewer without DCT scaling would do. Returns the
/// pixel count.
[[nodiscard]] long FullDecode(const std::vector<unsigned char>& jpeg);
