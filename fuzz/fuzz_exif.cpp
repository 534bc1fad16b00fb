// Fuzzes the EXIF orientation reader two ways: the input as a whole file, and the input as the
// TIFF block of an EXIF segment in an otherwise sound file, which puts every mutation straight
// into the directory walk. Any result outside 1..8, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "exif_orientation.h"

namespace {

constexpr std::size_t kMaxTiff = 0xFFFF - 2 - 6;

void Check(const std::vector<unsigned char>& bytes, const char* what) {
    const int orientation = ReadExifOrientation(bytes.data(), bytes.size());
    if (orientation >= 1 && orientation <= 8) return;
    std::fprintf(stderr, "ReadExifOrientation(%s, %zu bytes) = %d\n", what, bytes.size(), orientation);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::vector<unsigned char>(data, data + size), "file");

    const std::size_t tiff = size < kMaxTiff ? size : kMaxTiff;
    const std::size_t length = 2 + 6 + tiff;
    const auto high = static_cast<unsigned char>(length >> 8);
    const auto low = static_cast<unsigned char>(length & 0xFF);
    std::vector<unsigned char> file = {0xFF, 0xD8, 0xFF, 0xE1, high, low, 'E', 'x', 'i', 'f', 0, 0};
    file.insert(file.end(), data, data + tiff);
    file.insert(file.end(), {0xFF, 0xDA});
    Check(file, "segment");
    return 0;
}
