// Fuzzes the EXIF reader (the orientation and the thumbnail's place) two ways: the input as a
// whole file, and the input as the TIFF block of an EXIF segment in an otherwise sound file,
// which puts every mutation straight into the directory walk. An orientation outside 1..8, a
// thumbnail outside the bytes, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "picture/exif_orientation.h"

namespace {

constexpr std::size_t kMaxTiff = 0xFFFF - 2 - 6;

void Check(const std::vector<unsigned char>& bytes, const char* what) {
    const int orientation = ReadExifOrientation(bytes.data(), bytes.size());
    if (orientation >= 1 && orientation <= 8) return;
    std::fprintf(stderr, "ReadExifOrientation(%s, %zu bytes) = %d\n", what, bytes.size(), orientation);
    std::abort();
}

void CheckThumbnail(const std::vector<unsigned char>& bytes, const char* what) {
    const std::span<const unsigned char> thumbnail = FindExifThumbnail(bytes.data(), bytes.size());
    if (thumbnail.empty()) return;
    const unsigned char* end = bytes.data() + bytes.size();
    if (thumbnail.data() >= bytes.data() && thumbnail.data() < end &&
        thumbnail.size() <= static_cast<std::size_t>(end - thumbnail.data()))
        return;
    std::fprintf(stderr, "FindExifThumbnail(%s, %zu bytes) points outside them\n", what, bytes.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> whole(data, data + size);
    Check(whole, "file");
    CheckThumbnail(whole, "file");

    const std::size_t tiff = size < kMaxTiff ? size : kMaxTiff;
    const std::size_t length = 2 + 6 + tiff;
    const auto high = static_cast<unsigned char>(length >> 8);
    const auto low = static_cast<unsigned char>(length & 0xFF);
    std::vector<unsigned char> file = {0xFF, 0xD8, 0xFF, 0xE1, high, low, 'E', 'x', 'i', 'f', 0, 0};
    file.insert(file.end(), data, data + tiff);
    file.insert(file.end(), {0xFF, 0xDA});
    Check(file, "segment");
    CheckThumbnail(file, "segment");
    return 0;
}
