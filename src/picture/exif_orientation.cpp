#include "exif_orientation.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kUpright = 1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

/// A bounds-checked view of the TIFF block inside an APP1 segment, in its own byte order.
class TiffReader {
public:
    TiffReader(const unsigned char* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    bool u16(std::size_t at, std::uint16_t& out) const {
        if (at > size_ || size_ - at < 2) return false;
        out = bigEndian_ ? std::uint16_t(data_[at] << 8 | data_[at + 1])
                         : std::uint16_t(data_[at + 1] << 8 | data_[at]);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& out) const {
        std::uint16_t first = 0, second = 0;
        if (!u16(at, first) || !u16(at + 2, second)) return false;
        out = bigEndian_ ? (std::uint32_t(first) << 16 | second) : (std::uint32_t(second) << 16 | first);
        return true;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool bigEndian_;
};

int OrientationInTiff(const unsigned char* tiff, std::size_t size) {
    if (size < 8) return kUpright;
    bool bigEndian = false;
    if (std::memcmp(tiff, "MM", 2) == 0) bigEndian = true;
    else if (std::memcmp(tiff, "II", 2) != 0) return kUpright;
    const TiffReader reader(tiff, size, bigEndian);
    std::uint16_t magic = 0;
    std::uint32_t ifd = 0;
    if (!reader.u16(2, magic) || magic != 42 || !reader.u32(4, ifd)) return kUpright;
    std::uint16_t entries = 0;
    if (!reader.u16(ifd, entries)) return kUpright;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        std::uint16_t tag = 0, type = 0, value = 0;
        std::uint32_t count = 0;
        if (!reader.u16(entry, tag) || !reader.u16(entry + 2, type) || !reader.u32(entry + 4, count) ||
            !reader.u16(entry + 8, value))
            return kUpright;
        if (tag != kOrientationTag) continue;
        if (type != kTypeShort || count != 1 || value < 1 || value > 8) return kUpright;
        return value;
    }
    return kUpright;
}

}  // namespace

int ReadExifOrientation(const unsigned char* data, std::size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return kUpright;
    std::size_t at = 2;
    // Walk the segments before the first scan; EXIF sits in an APP1 near the start.
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return kUpright;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return kUpright;  // start of scan, end of image
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || length > size - at - 2) return kUpright;
        const unsigned char* body = data + at + 4;
        const std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return OrientationInTiff(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return kUpright;
}
