/*
 * Builds EXIF data in layers. TiffBlock writes a TIFF header and one directory through a Writer
 * that follows the chosen byte order. ExifSegment wraps those bytes in an APP1 segment, and
 * WithSegment splices any segment in after a JPEG's start marker. Every field of Tiff is written
 * as given, so a test can make any one of them wrong.
 */
#include "exif_maker.h"

#include <cstddef>

namespace exif_maker {
namespace {

class Writer {
public:
    explicit Writer(bool big_endian) : bigEndian_(big_endian) {}

    void u16(std::uint32_t v) {
        const auto hi = static_cast<unsigned char>(v >> 8 & 0xFF);
        const auto lo = static_cast<unsigned char>(v & 0xFF);
        if (bigEndian_) {
            bytes.insert(bytes.end(), {hi, lo});
        } else {
            bytes.insert(bytes.end(), {lo, hi});
        }
    }
    void u32(std::uint32_t v) {
        if (bigEndian_) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }

    // Public so that TiffBlock can seed it with the byte-order mark before the numbers are
    // appended.
    Bytes bytes;

private:
    bool bigEndian_;
};

}  // namespace

Bytes TiffBlock(const Tiff& tiff) {
    Writer w(tiff.big_endian);
    if (tiff.order_mark != 0) {
        // The override goes high byte first whatever the byte order, so 'I' << 8 | 'M' gives "IM".
        w.bytes = {static_cast<unsigned char>(tiff.order_mark >> 8),
                   static_cast<unsigned char>(tiff.order_mark & 0xFF)};
    } else {
        w.bytes = tiff.big_endian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    }
    w.u16(tiff.magic);
    w.u32(tiff.ifd_offset);
    w.u16(static_cast<std::uint32_t>(tiff.declared_entries < 0 ? tiff.entries.size() : tiff.declared_entries));
    for (const Entry& e : tiff.entries) {
        w.u16(e.tag);
        // Type and count are written as given, even when they do not match the single SHORT value
        // written after them.
        w.u16(e.type);
        w.u32(e.count);
        w.u16(e.value);  // a SHORT sits in the first half of the value field
        w.u16(0);
    }
    w.u32(0);  // no next directory
    return w.bytes;
}

Bytes ExifSegment(const Bytes& tiff) {
    // The length covers itself (2) and "Exif\0\0" (6): the default 26-byte TIFF block gives 34.
    const std::size_t length = 2 + 6 + tiff.size();
    const auto high = static_cast<unsigned char>(length >> 8);
    const auto low = static_cast<unsigned char>(length & 0xFF);
    Bytes segment = {0xFF, 0xE1, high, low, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

Bytes WithSegment(const Bytes& jpeg, const Bytes& segment) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes WithOrientation(const Bytes& jpeg, std::uint16_t orientation) {
    Tiff tiff;
    tiff.entries = {Entry{0x0112, 3, 1, orientation}};
    return WithSegment(jpeg, ExifSegment(TiffBlock(tiff)));
}

}  // namespace exif_maker
