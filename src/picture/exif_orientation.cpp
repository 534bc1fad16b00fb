#include "picture/exif_orientation.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kUpright = 1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
// IFD1's JPEGInterchangeFormat and JPEGInterchangeFormatLength.
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;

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

/// The TIFF block of the first EXIF segment before the first scan; false when there is none
/// or the segments on the way to it are malformed.
bool FindTiff(const unsigned char* data, std::size_t size, const unsigned char*& tiff, std::size_t& tiffSize) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    std::size_t at = 2;
    // Walk the segments before the first scan; EXIF sits in an APP1 near the start.
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // start of scan, end of image
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || length > size - at - 2) return false;
        const unsigned char* body = data + at + 4;
        const std::size_t bodySize = length - 2;
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
            tiff = body + 6;
            tiffSize = bodySize - 6;
            return true;
        }
        at += 2 + length;
    }
    return false;
}

/// The reader of a TIFF block and the offset of its first directory; false when the header
/// is not TIFF's.
bool OpenTiff(const unsigned char* tiff, std::size_t size, TiffReader& reader, std::uint32_t& ifd) {
    if (size < 8) return false;
    bool bigEndian = false;
    if (std::memcmp(tiff, "MM", 2) == 0) bigEndian = true;
    else if (std::memcmp(tiff, "II", 2) != 0) return false;
    reader = TiffReader(tiff, size, bigEndian);
    std::uint16_t magic = 0;
    return reader.u16(2, magic) && magic == 42 && reader.u32(4, ifd);
}

int OrientationInTiff(const unsigned char* tiff, std::size_t size) {
    TiffReader reader(tiff, 0, false);
    std::uint32_t ifd = 0;
    if (!OpenTiff(tiff, size, reader, ifd)) return kUpright;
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

/// A single SHORT or LONG value of a directory entry.
bool EntryNumber(const TiffReader& reader, std::size_t entry, std::uint32_t& out) {
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    if (!reader.u16(entry + 2, type) || !reader.u32(entry + 4, count) || count != 1) return false;
    if (type == kTypeLong) return reader.u32(entry + 8, out);
    std::uint16_t value = 0;
    if (type != kTypeShort || !reader.u16(entry + 8, value)) return false;
    out = value;
    return true;
}

}  // namespace

int ReadExifOrientation(const unsigned char* data, std::size_t size) {
    const unsigned char* tiff = nullptr;
    std::size_t tiffSize = 0;
    if (!FindTiff(data, size, tiff, tiffSize)) return kUpright;
    return OrientationInTiff(tiff, tiffSize);
}

std::span<const unsigned char> FindExifThumbnail(const unsigned char* data, std::size_t size) {
    const unsigned char* tiff = nullptr;
    std::size_t tiffSize = 0;
    if (!FindTiff(data, size, tiff, tiffSize)) return {};
    TiffReader reader(tiff, 0, false);
    std::uint32_t ifd0 = 0;
    if (!OpenTiff(tiff, tiffSize, reader, ifd0)) return {};
    // IFD1, the thumbnail's directory, is the one IFD0 links to. Only that one link is
    // followed, so a chain that loops costs nothing.
    std::uint16_t entries = 0;
    std::uint32_t ifd1 = 0;
    if (!reader.u16(ifd0, entries) || !reader.u32(std::size_t(ifd0) + 2 + std::size_t(entries) * 12, ifd1) ||
        ifd1 == 0 || ifd1 == ifd0 || !reader.u16(ifd1, entries))
        return {};
    std::uint32_t offset = 0, length = 0;
    bool haveOffset = false, haveLength = false;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(ifd1) + 2 + std::size_t(i) * 12;
        std::uint16_t tag = 0;
        if (!reader.u16(entry, tag)) return {};
        if (tag == kThumbnailOffsetTag) haveOffset = EntryNumber(reader, entry, offset);
        else if (tag == kThumbnailLengthTag) haveLength = EntryNumber(reader, entry, length);
    }
    // The thumbnail lies inside the segment, after the TIFF header.
    if (!haveOffset || !haveLength || length == 0 || offset < 8 || offset > tiffSize || length > tiffSize - offset)
        return {};
    return {tiff + offset, length};
}
