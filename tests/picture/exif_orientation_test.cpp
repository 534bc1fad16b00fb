/*
 * Checks ReadExifOrientation against well-formed and damaged EXIF segments spliced into a small
 * plain JPEG, and checks SwapsSides against orientation values 0 to 9. Each reader case builds its
 * bytes lazily and expects either the tag's value or 1, the result when no usable Orientation is
 * found. Read hands the reader an exact-sized heap copy of every input.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "exif_maker.h"
#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/exif_orientation.h"

namespace {

using exif_maker::Bytes;
using exif_maker::Entry;
using exif_maker::Tiff;

[[nodiscard]] const Bytes& Plain() {
    // Encoded once and shared by every case.
    static const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(16, 8));
    return jpeg;
}

[[nodiscard]] Bytes WithTiff(const Tiff& tiff) {
    return exif_maker::WithSegment(Plain(), exif_maker::ExifSegment(exif_maker::TiffBlock(tiff)));
}

[[nodiscard]] Tiff Orientation(std::uint16_t value) {
    Tiff tiff;
    tiff.entries = {Entry{0x0112, 3, 1, value}};
    return tiff;
}

/// Reads from a heap copy of exactly the bytes given, so a read past them is caught.
[[nodiscard]] int Read(const Bytes& bytes) {
    // An empty input still gets a one-byte allocation, but the length passed stays 0.
    const auto copy = std::make_unique<unsigned char[]>(bytes.size() + (bytes.empty() ? 1 : 0));
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return ReadExifOrientation(copy.get(), bytes.size());
}

struct ReaderCase {
    const char* name;
    std::function<Bytes()> make;
    int expected;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadExifOrientationTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReadExifOrientationTest, ReadsTheTagOrFallsBackToUpright) {
    EXPECT_EQ(Read(GetParam().make()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, ReadExifOrientationTest,
    testing::Values(
        ReaderCase{"LittleEndian", [] { return WithTiff(Orientation(6)); }, 6},
        ReaderCase{"BigEndian",
                   [] {
                       Tiff t = Orientation(8);
                       t.big_endian = true;
                       return WithTiff(t);
                   },
                   8},
        ReaderCase{"AfterOtherTags",
                   [] {
                       Tiff t;
                       t.entries = {Entry{0x010F, 2, 4, 0}, Entry{0x0110, 2, 4, 0}, Entry{0x0112, 3, 1, 3}};
                       return WithTiff(t);
                   },
                   3},
        ReaderCase{"AfterAnotherApp1AndFillBytes",
                   [] {
                       // Length 7 is the length field plus the five text bytes.
                       const Bytes xmp = {0xFF, 0xE1, 0x00, 0x07, 'h', 't', 't', 'p', ':'};
                       Bytes exif = exif_maker::ExifSegment(exif_maker::TiffBlock(Orientation(5)));
                       exif.insert(exif.begin(), {0xFF, 0xFF});
                       // The EXIF segment is inserted first and the other APP1 after it, so the
                       // other one sits right after the start marker, followed by the EXIF segment
                       // with two fill bytes before it.
                       return exif_maker::WithSegment(exif_maker::WithSegment(Plain(), exif), xmp);
                   },
                   5},
        ReaderCase{"NoExif", [] { return Plain(); }, 1},
        ReaderCase{"NoTag",
                   [] {
                       Tiff t;
                       t.entries = {Entry{0x010F, 2, 4, 6}};
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"NotAJpeg", [] { return Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}; }, 1},
        ReaderCase{"Empty", [] { return Bytes{}; }, 1},
        ReaderCase{"ExifWithoutItsZeroBytes",
                   [] {
                       Bytes s = exif_maker::ExifSegment(exif_maker::TiffBlock(Orientation(6)));
                       // Index 8 is the first of the two zero bytes after "Exif".
                       s[8] = 'x';
                       return exif_maker::WithSegment(Plain(), s);
                   },
                   1},
        ReaderCase{"TiffTooShort",
                   [] {
                       // Four TIFF bytes: the byte order and magic, but no directory offset.
                       return exif_maker::WithSegment(Plain(), exif_maker::ExifSegment(Bytes{'I', 'I', 42, 0}));
                   },
                   1},
        ReaderCase{"SegmentRunsPastTheEnd",
                   [] {
                       const Bytes s = exif_maker::ExifSegment(exif_maker::TiffBlock(Orientation(6)));
                       Bytes b(Plain().begin(), Plain().begin() + 2);
                       // Drops the segment's last byte, so its length claims one byte more than
                       // the file holds.
                       b.insert(b.end(), s.begin(), s.end() - 1);
                       return b;
                   },
                   1},
        ReaderCase{"SegmentLengthBelowTwo",
                   [] {
                       // A length of 1 is shorter than the length field itself.
                       return exif_maker::WithSegment(Plain(), Bytes{0xFF, 0xE1, 0x00, 0x01});
                   },
                   1},
        ReaderCase{"BadByteOrder",
                   [] {
                       Tiff t = Orientation(6);
                       // A mixed mark, neither "II" nor "MM".
                       t.order_mark = 'I' << 8 | 'M';
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"BadMagic",
                   [] {
                       Tiff t = Orientation(6);
                       t.magic = 43;
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"IfdOffsetOutOfRange",
                   [] {
                       Tiff t = Orientation(6);
                       // An offset near the 32-bit limit, far past the 26-byte block.
                       t.ifd_offset = 0xFFFFFFF0u;
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"IfdOffsetJustPastTheBlock",
                   [] {
                       Tiff t = Orientation(6);
                       // The block is 26 bytes, so a directory at 25 leaves only one byte for its
                       // two-byte entry count.
                       t.ifd_offset = 8 + 2 + 12 + 4 - 1;
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"MoreEntriesDeclaredThanPresent",
                   [] {
                       Tiff t;
                       t.entries = {Entry{0x010F, 2, 4, 0}};
                       // 65535 entries are declared but only one is present, so the directory
                       // would run far past the segment.
                       t.declared_entries = 0xFFFF;
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"WrongType",
                   [] {
                       Tiff t;
                       // An Orientation of type 4 (LONG) instead of SHORT is expected to be
                       // ignored.
                       t.entries = {Entry{0x0112, 4, 1, 6}};
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"WrongCount",
                   [] {
                       Tiff t;
                       // A count of 2 is likewise expected to be ignored.
                       t.entries = {Entry{0x0112, 3, 2, 6}};
                       return WithTiff(t);
                   },
                   1},
        ReaderCase{"ValueZero", [] { return WithTiff(Orientation(0)); }, 1},
        ReaderCase{"ValueNine", [] { return WithTiff(Orientation(9)); }, 1},
        ReaderCase{"ValueBigEndianSixReadLittle",
                   [] {
                       // 0x0600 is what 6 becomes when the byte order is misread.
                       return WithTiff(Orientation(0x0600));
                   },
                   1},
        ReaderCase{"InsideTheScan",
                   [] {
                       const Bytes s = exif_maker::ExifSegment(exif_maker::TiffBlock(Orientation(6)));
                       Bytes b = Plain();
                       // Inserted just past the first scan header, the segment lies inside entropy
                       // data, where the test expects the reader not to find it.
                       b.insert(b.begin() + static_cast<std::ptrdiff_t>(jpeg_kit::BodyStart(b)), s.begin(), s.end());
                       return b;
                   },
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadExifOrientation, EveryTruncationStaysInsideTheBytes) {
    const Bytes whole = WithTiff(Orientation(7));
    // The offset just past the EXIF segment: the 2-byte start marker plus a 36-byte segment gives
    // 38.
    const std::size_t segment_end = 2 + exif_maker::ExifSegment(exif_maker::TiffBlock(Orientation(7))).size();
    for (std::size_t n = 0; n <= segment_end + 4; ++n) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        // Every prefix that cuts into the EXIF segment reads as 1. From 38 bytes on the segment is
        // whole and 7 is found; the four longer prefixes check that the bytes after it do not
        // matter.
        EXPECT_EQ(Read(prefix), n >= segment_end ? 7 : 1) << n << " bytes";
    }
}

TEST(SwapsSides, OnlyTheQuarterTurns) {
    for (int o = 0; o <= 9; ++o) {
        // 0 and 9 lie outside the valid range and must give false, along with 1 to 4.
        EXPECT_EQ(SwapsSides(o), o >= 5 && o <= 8) << o;
    }
}

}  // namespace
