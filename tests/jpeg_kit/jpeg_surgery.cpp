/*
 * Locates and rewrites JPEG markers in encoded bytes. Segments walks the file by each segment's
 * length field and extends scans over their entropy data. First, Frame, BodyStart and EndMarker
 * walk it again on each call, and the Set and With functions patch or splice bytes at the offsets
 * they return. A Segment's offset is the 0xFF just before its code, so the code is at offset + 1
 * and the length field at offset + 2.
 */
#include "jpeg_surgery.h"

#include <algorithm>

namespace jpeg_kit {

namespace {

void PutU16(Bytes& b, std::size_t at, int value) {
    b.at(at) = static_cast<unsigned char>((value >> 8) & 0xFF);
    b.at(at + 1) = static_cast<unsigned char>(value & 0xFF);
}

bool IsFrameCode(unsigned char code) {
    // 0xC4, 0xC8 and 0xCC share the 0xC0..0xCF range but are not frame headers.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool EndsEntropyData(const Bytes& b, std::size_t at) {
    const unsigned char next = b[at + 1];
    // A stuffed 0xFF 0x00 and the restart markers 0xD0..0xD7 belong to the entropy data; any other
    // 0xFF pair ends it. The caller keeps at + 1 inside the buffer.
    return b[at] == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7);
}

}  // namespace

std::vector<Segment> Segments(const Bytes& b) {
    std::vector<Segment> out;
    if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return out;
    out.push_back({0, 0xD8, 2});
    std::size_t p = 2;
    while (p + 1 < b.size() && b[p] == 0xFF) {
        std::size_t q = p;
        while (q < b.size() && b[q] == 0xFF) ++q;  // fill bytes before the code
        if (q >= b.size()) break;
        const unsigned char code = b[q];
        // The offset is the last 0xFF before the code, so leading fill bytes are stepped over and
        // belong to no segment.
        const std::size_t start = q - 1;
        if (code == 0xD9) {
            out.push_back({start, code, 2});
            break;
        }
        // A length field cut off by the end of the file stops the walk without adding a segment.
        if (q + 2 >= b.size()) break;
        // The length counts itself but not the marker: a DQT at offset 2 with length 67 gives q =
        // 3 and end = 71, a 69-byte segment. Since end is at least q + 1, the walk always moves
        // forward, even on a zero length.
        std::size_t end = q + 1 + (static_cast<std::size_t>(b[q + 1]) << 8 | b[q + 2]);
        if (code == 0xDA) {
            while (end + 1 < b.size() && !EndsEntropyData(b, end)) ++end;
            if (end + 1 >= b.size()) end = b.size();
        }
        end = std::min(end, b.size());
        out.push_back({start, code, end - start});
        p = end;
    }
    return out;
}

Segment First(const Bytes& jpeg, unsigned char code) {
    for (const Segment& s : Segments(jpeg))
        if (s.code == code) return s;
    FixtureBug("no such marker");
}

Segment Frame(const Bytes& jpeg) {
    for (const Segment& s : Segments(jpeg))
        if (IsFrameCode(s.code)) return s;
    FixtureBug("no frame header");
}

std::size_t BodyStart(const Bytes& jpeg) {
    const Segment sos = First(jpeg, 0xDA);
    // Skips the two marker bytes and the header's length: a three-component scan header has length
    // 12, so the body starts 14 bytes past the offset.
    return sos.offset + 2 + (static_cast<std::size_t>(jpeg[sos.offset + 2]) << 8 | jpeg[sos.offset + 3]);
}

std::size_t EndMarker(const Bytes& jpeg) {
    return First(jpeg, 0xD9).offset;
}

void SetFrameCode(Bytes& jpeg, unsigned char code) {
    jpeg.at(Frame(jpeg).offset + 1) = code;
}

void SetPrecision(Bytes& jpeg, int bits) {
    jpeg.at(Frame(jpeg).offset + 4) = static_cast<unsigned char>(bits);
}

void SetSize(Bytes& jpeg, int width, int height) {
    const std::size_t at = Frame(jpeg).offset;
    PutU16(jpeg, at + 5, height);
    PutU16(jpeg, at + 7, width);
}

void SetFrameLength(Bytes& jpeg, int length) {
    PutU16(jpeg, Frame(jpeg).offset + 2, length);
}

Bytes WithComponents(const Bytes& jpeg, int count) {
    const Segment sof = Frame(jpeg);
    Bytes frame(jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset),
                jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset + 9));
    PutU16(frame, 2, 8 + 3 * count);
    frame.push_back(static_cast<unsigned char>(count));
    // Each component gets id i + 1, sampling 1 x 1 and quantisation table 0; a count of 3 gives
    // length 17 and a 19-byte header.
    for (int i = 0; i < count; ++i) frame.insert(frame.end(), {static_cast<unsigned char>(i + 1), 0x11, 0x00});

    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset));
    out.insert(out.end(), frame.begin(), frame.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset + sof.size), jpeg.end());
    return out;
}

Bytes WithComment(const Bytes& jpeg, int claimed) {
    // The four bytes of text make the true length 6, so any other `claimed` value disagrees with
    // the data. The input's own first two bytes are dropped below, so it must begin with a start
    // marker.
    Bytes out{0xFF, 0xD8, 0xFF, 0xFE, 0, 0, 'l', 'i', 'e', 's'};
    PutU16(out, 4, claimed);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool big_endian) {
    auto u16 = [big_endian](int v) {
        const auto hi = static_cast<unsigned char>(v >> 8 & 0xFF);
        const auto lo = static_cast<unsigned char>(v & 0xFF);
        return big_endian ? Bytes{hi, lo} : Bytes{lo, hi};
    };
    auto u32 = [&](int v) {
        Bytes high = u16(v >> 16 & 0xFFFF);
        Bytes low = u16(v & 0xFFFF);
        Bytes out = big_endian ? high : low;
        const Bytes& second = big_endian ? low : high;
        out.insert(out.end(), second.begin(), second.end());
        return out;
    };
    Bytes tiff = big_endian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    // 26 bytes in all: the 8-byte header, then a directory with one 12-byte SHORT entry whose
    // value sits in its first two bytes, then the 4-byte next pointer.
    for (const Bytes& part : {u16(42), u32(8), u16(1),                                // header, one entry
                              u16(0x0112), u16(3), u32(1), u16(orientation), u16(0),  // Orientation
                              u32(0)})                                                // no next IFD
        tiff.insert(tiff.end(), part.begin(), part.end());

    Bytes out{0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), tiff.begin(), tiff.end());
    PutU16(out, 4, static_cast<int>(out.size() - 4));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes WithExifThumbnail(const Bytes& jpeg, const ExifThumbnail& exif) {
    Bytes tiff;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (exif.big_endian ? size - 1 - i : i);
            tiff.push_back(static_cast<unsigned char>(v >> shift & 0xFF));
        }
    };
    auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        if (type == 3) {
            put(value, 2);  // a SHORT sits in the first half of the value field
            put(0, 2);
        } else {
            put(value, 4);
        }
    };
    // TIFF offsets count from the byte-order mark. IFD1 starts at 26, after the 8-byte header and
    // IFD0's count, single entry and next pointer. The thumbnail starts at 68, after IFD1's count,
    // three entries and next pointer.
    constexpr std::uint32_t kIfd1 = 8 + 2 + 12 + 4;
    constexpr std::uint32_t kThumbnail = kIfd1 + 2 + 3 * 12 + 4;
    tiff = exif.big_endian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    put(42, 2);
    put(8, 4);
    put(1, 2);
    entry(0x0112, 3, static_cast<std::uint32_t>(exif.orientation));
    put(exif.ifd1_offset.value_or(kIfd1), 4);
    put(3, 2);
    entry(0x0103, 3, 6);  // Compression: JPEG
    entry(0x0201, 4, exif.thumbnail_offset.value_or(kThumbnail));
    entry(0x0202, 4, exif.thumbnail_length.value_or(static_cast<std::uint32_t>(exif.jpeg.size())));
    put(0, 4);  // no next IFD
    tiff.insert(tiff.end(), exif.jpeg.begin(), exif.jpeg.end());

    Bytes out{0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), tiff.begin(), tiff.end());
    // The length field holds only 16 bits, so a thumbnail this large cannot be described.
    if (out.size() - 4 > 0xFFFF) FixtureBug("the EXIF thumbnail does not fit in a segment");
    PutU16(out, 4, static_cast<int>(out.size() - 4));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes WithScanCount(const Bytes& jpeg, int scans) {
    const std::vector<Segment> segments = Segments(jpeg);
    int have = 0;
    Segment last{};
    for (const Segment& s : segments) {
        if (s.code == 0xDA) {
            ++have;
            last = s;
        }
    }
    // Scans can only be added: copies of the last scan, whose segment includes its entropy data,
    // are inserted after it. Asking for the current count therefore returns the file unchanged.
    if (have == 0 || have > scans) FixtureBug("cannot reach that scan count");
    const auto scan_begin = jpeg.begin() + static_cast<std::ptrdiff_t>(last.offset);
    const auto scan_end = scan_begin + static_cast<std::ptrdiff_t>(last.size);
    Bytes out(jpeg.begin(), scan_end);
    out.reserve(jpeg.size() + last.size * static_cast<std::size_t>(scans - have));
    for (int i = have; i < scans; ++i) out.insert(out.end(), scan_begin, scan_end);
    out.insert(out.end(), scan_end, jpeg.end());
    return out;
}

Bytes Truncated(const Bytes& jpeg, std::size_t size) {
    return Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(size, jpeg.size())));
}

Bytes WithFlippedBody(const Bytes& jpeg, std::size_t from, std::size_t count) {
    Bytes out = jpeg;
    const std::size_t begin = BodyStart(jpeg) + from;
    // The range is bounded only by the end marker, so in a progressive file a wide range also
    // flips later scan headers. A start past the end marker flips nothing.
    const std::size_t end = std::min(begin + count, EndMarker(jpeg));
    for (std::size_t i = begin; i < end; ++i) out[i] ^= 0xFF;
    return out;
}

}  // namespace jpeg_kit
