/*
 * Builds JPEG test pictures with libjpeg from a recipe of size, colour, colour space, sampling,
 * coding and scan layout, and edits encoded bytes to make damaged or unusual files. The editors
 * rest on Segments, which walks the marker structure into offset, code and size triples; First and
 * Frame pick one segment from that walk, and the setters patch fixed offsets inside it. An encoder
 * error or a missing marker aborts the process with a message rather than returning.
 */
#include "jpeg_fixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace fixture {

namespace {

/// A fixture that libjpeg refuses to encode is a bug in the fixture, not a test outcome.
[[noreturn]] void EncodeFailed(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::fprintf(stderr, "fixture: libjpeg cannot encode: %s\n", message);
    // libjpeg requires error_exit not to return; aborting meets that without setjmp.
    std::abort();
}

[[noreturn]] void FixtureBug(const char* what) {
    std::fprintf(stderr, "fixture: %s\n", what);
    std::abort();
}

int Clamp(int v) { return std::clamp(v, 0, 255); }

/// A small deterministic noise value in -40..40 for pixel (x, y).
int Noise(int x, int y) {
    // Mixes x and y into a 32-bit hash and folds it into 81 values, so subtracting 40 gives
    // -40..40; the same pixel always gets the same value, so fixtures are identical from run to
    // run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 81) - 40;
}

// Integer luma with weights summing to 1000; the +500 rounds to nearest. Example: (200, 40, 40)
// gives (59800 + 23480 + 4560 + 500) / 1000 = 88.
int Luma(const Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000; }

/// The recipe's pixels in the encoder's input layout, one row after the other.
std::vector<JSAMPLE> Pixels(const JpegRecipe& r, int components) {
    std::vector<JSAMPLE> px;
    px.reserve(static_cast<std::size_t>(r.width) * r.height * components);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const int n = r.textured ? Noise(x, y) : 0;
            // Red and blue move with the noise and green against it, so texture varies hue as well
            // as brightness; Clamp keeps every channel in 0..255.
            const Rgb c{Clamp(r.colour.r + n), Clamp(r.colour.g - n), Clamp(r.colour.b + n / 2)};
            switch (r.space) {
                case ColourSpace::Gray:
                    px.push_back(static_cast<JSAMPLE>(Luma(c)));
                    break;
                case ColourSpace::YCbCr:
                    // YCbCr recipes hand the encoder RGB, since in_color_space is JCS_RGB and
                    // libjpeg converts.
                    px.insert(px.end(), {static_cast<JSAMPLE>(c.r), static_cast<JSAMPLE>(c.g),
                                         static_cast<JSAMPLE>(c.b)});
                    break;
                case ColourSpace::Cmyk:
                case ColourSpace::Ycck:
                    // Inverted (Adobe) ink with no black: the stored channels equal R, G, B.
                    px.insert(px.end(), {static_cast<JSAMPLE>(c.r), static_cast<JSAMPLE>(c.g),
                                         static_cast<JSAMPLE>(c.b), 255});
                    break;
            }
        }
    }
    return px;
}

void SetSampling(jpeg_compress_struct& c, Sampling s) {
    // Only the first component gets the recipe's factors: k444 gives 1x1, k420 gives 2x2, and any
    // other value gives 2x1; the other components stay 1x1.
    const int h = s == Sampling::k444 ? 1 : 2;
    const int v = s == Sampling::k420 ? 2 : 1;
    c.comp_info[0].h_samp_factor = h;
    c.comp_info[0].v_samp_factor = v;
    for (int i = 1; i < c.num_components; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
}

// Big-endian, as JPEG stores lengths and sizes; at() throws instead of writing past the end.
void PutU16(Bytes& b, std::size_t at, int value) {
    b.at(at) = static_cast<unsigned char>((value >> 8) & 0xFF);
    b.at(at + 1) = static_cast<unsigned char>(value & 0xFF);
}

bool IsFrameCode(unsigned char code) {
    // Codes 0xC0..0xCF are frame headers except 0xC4, 0xC8 and 0xCC, which are other markers in
    // that range.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool EndsEntropyData(const Bytes& b, std::size_t at) {
    // In entropy-coded data, 0xFF 0x00 is a stuffed byte and 0xFF D0..D7 are restart markers, so
    // only another 0xFF pair ends the body. Callers keep at + 1 inside the buffer.
    const unsigned char next = b[at + 1];
    return b[at] == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7);
}

}  // namespace

Bytes MakeJpeg(const JpegRecipe& r) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    // Set before creation so that any libjpeg error goes through EncodeFailed and aborts.
    err.error_exit = EncodeFailed;
    jpeg_create_compress(&c);

    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    // libjpeg allocates and grows this buffer itself; out and out_size are final only after
    // jpeg_finish_compress, and the buffer is freed below.
    jpeg_mem_dest(&c, &out, &out_size);

    c.image_width = static_cast<JDIMENSION>(r.width);
    c.image_height = static_cast<JDIMENSION>(r.height);
    switch (r.space) {
        case ColourSpace::Gray:
            c.input_components = 1;
            c.in_color_space = JCS_GRAYSCALE;
            break;
        case ColourSpace::YCbCr:
            c.input_components = 3;
            c.in_color_space = JCS_RGB;
            break;
        case ColourSpace::Cmyk:
        case ColourSpace::Ycck:
            c.input_components = 4;
            c.in_color_space = JCS_CMYK;
            break;
    }
    // Must follow the colour-space fields because it picks the stored space from in_color_space;
    // the YCCK, sampling, quality and scan settings after it would be undone by a later call.
    jpeg_set_defaults(&c);
    if (r.space == ColourSpace::Ycck) jpeg_set_colorspace(&c, JCS_YCCK);
    if (r.space == ColourSpace::YCbCr) SetSampling(c, r.sampling);
    jpeg_set_quality(&c, r.quality, TRUE);
    std::vector<jpeg_scan_info> scans;
    // One DC scan over all components, then one AC scan of coefficients 1..63 per component, each
    // at full precision: two scans for gray. scans outlives the compression, as scan_info only
    // points into it.
    if (r.progressive && r.full_precision_scans) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = c.num_components;
        for (int i = 0; i < c.num_components; ++i) dc.component_index[i] = i;
        scans.push_back(dc);
        for (int i = 0; i < c.num_components; ++i) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = i;
            ac.Ss = 1;
            ac.Se = 63;
            scans.push_back(ac);
        }
        c.scan_info = scans.data();
        c.num_scans = static_cast<int>(scans.size());
    } else if (r.progressive) {
        jpeg_simple_progression(&c);
    }
    c.arith_code = r.arithmetic ? TRUE : FALSE;
    // Zero leaves restart markers out; a positive value puts one after every that many MCU rows.
    c.restart_in_rows = r.restart_rows;

    std::vector<JSAMPLE> px = Pixels(r, c.input_components);
    const std::size_t stride = static_cast<std::size_t>(r.width) * c.input_components;
    jpeg_start_compress(&c, TRUE);
    // next_scanline advances once per written row, so row y starts at y * width * components in
    // px.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = px.data() + c.next_scanline * stride;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);

    Bytes bytes(out, out + out_size);
    std::free(out);
    return bytes;
}

Rgb ExpectedColour(const JpegRecipe& r) {
    // Gray pictures show their rounded luma in all three channels, e.g. (88, 88, 88) for (200, 40,
    // 40).
    if (r.space != ColourSpace::Gray) return r.colour;
    const int y = Luma(r.colour);
    return {y, y, y};
}

std::vector<Segment> Segments(const Bytes& b) {
    std::vector<Segment> out;
    // Input not opening with 0xFF D8 yields an empty list; the start marker is a 2-byte segment at
    // offset 0.
    if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return out;
    out.push_back({0, 0xD8, 2});
    std::size_t p = 2;
    while (p + 1 < b.size() && b[p] == 0xFF) {
        std::size_t q = p;
        while (q < b.size() && b[q] == 0xFF) ++q;  // fill bytes before the code
        if (q >= b.size()) break;
        const unsigned char code = b[q];
        // start is the 0xFF right before the code, so offset + 1 is always the code byte that
        // SetFrameCode patches.
        const std::size_t start = q - 1;
        if (code == 0xD9) {
            out.push_back({start, code, 2});
            break;
        }
        if (q + 2 >= b.size()) break;
        // The stored length counts itself but not the marker. Example: length 17 with its code at
        // q = 100 gives end 118, so the segment starts at 99 and is 19 bytes.
        std::size_t end = q + 1 + (static_cast<std::size_t>(b[q + 1]) << 8 | b[q + 2]);
        // A scan segment also takes in its entropy-coded body up to the next real marker; with
        // none found, it runs to the end of the buffer.
        if (code == 0xDA) {
            while (end + 1 < b.size() && !EndsEntropyData(b, end)) ++end;
            if (end + 1 >= b.size()) end = b.size();
        }
        // Lengths that claim more than the buffer holds are cut at its end, so truncated files
        // still give segments.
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
    // Skips the 2 marker bytes and the scan header's own length, landing on the first
    // entropy-coded byte.
    return sos.offset + 2 + (static_cast<std::size_t>(jpeg[sos.offset + 2]) << 8 | jpeg[sos.offset + 3]);
}

std::size_t EndMarker(const Bytes& jpeg) { return First(jpeg, 0xD9).offset; }

void SetFrameCode(Bytes& jpeg, unsigned char code) { jpeg.at(Frame(jpeg).offset + 1) = code; }

// Frame header after its marker: length at +2, precision at +4, height at +5, width at +7,
// component count at +9.
void SetPrecision(Bytes& jpeg, int bits) {
    jpeg.at(Frame(jpeg).offset + 4) = static_cast<unsigned char>(bits);
}

void SetSize(Bytes& jpeg, int width, int height) {
    const std::size_t at = Frame(jpeg).offset;
    PutU16(jpeg, at + 5, height);
    PutU16(jpeg, at + 7, width);
}

void SetFrameLength(Bytes& jpeg, int length) { PutU16(jpeg, Frame(jpeg).offset + 2, length); }

Bytes WithComponents(const Bytes& jpeg, int count) {
    const Segment sof = Frame(jpeg);
    // Keeps the frame's first 9 bytes, then writes a new count and count entries of id, 0x11
    // sampling and table 0, with length 8 + 3 * count (773 for 255); everything after the old
    // frame, scans included, is kept as it was.
    Bytes frame(jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset),
                jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset + 9));
    PutU16(frame, 2, 8 + 3 * count);
    frame.push_back(static_cast<unsigned char>(count));
    for (int i = 0; i < count; ++i)
        frame.insert(frame.end(), {static_cast<unsigned char>(i + 1), 0x11, 0x00});

    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset));
    out.insert(out.end(), frame.begin(), frame.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset + sof.size), jpeg.end());
    return out;
}

Bytes WithComment(const Bytes& jpeg, int claimed) {
    // Inserts a comment right after the start marker whose length field says `claimed`, though
    // only its length field and four text bytes precede the original picture.
    Bytes out{0xFF, 0xD8, 0xFF, 0xFE, 0, 0, 'l', 'i', 'e', 's'};
    PutU16(out, 4, claimed);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Builds a minimal TIFF block in either byte order holding one Orientation entry with a single
// 16-bit value, wraps it in an APP1 Exif segment and places it after the start marker.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool big_endian) {
    auto u16 = [big_endian](int v) {
        const auto hi = static_cast<unsigned char>(v >> 8 & 0xFF);
        const auto lo = static_cast<unsigned char>(v & 0xFF);
        return big_endian ? Bytes{hi, lo} : Bytes{lo, hi};
    };
    // The 32-bit value is two 16-bit halves, high half first when big-endian, low half first
    // otherwise.
    auto u32 = [&](int v) {
        Bytes high = u16(v >> 16 & 0xFFFF);
        Bytes low = u16(v & 0xFFFF);
        Bytes out = big_endian ? high : low;
        const Bytes& second = big_endian ? low : high;
        out.insert(out.end(), second.begin(), second.end());
        return out;
    };
    Bytes tiff = big_endian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    for (const Bytes& part : {u16(42), u32(8), u16(1),                       // header, one entry
                              u16(0x0112), u16(3), u32(1), u16(orientation), u16(0),  // Orientation
                              u32(0)})                                            // no next IFD
        tiff.insert(tiff.end(), part.begin(), part.end());

    Bytes out{0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), tiff.begin(), tiff.end());
    // The APP1 length runs from its own length field to the end, hence the size minus the four
    // bytes of start and APP1 markers.
    PutU16(out, 4, static_cast<int>(out.size() - 4));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Repeats the last scan, header and body, until the file holds `scans` scans, then keeps the bytes
// after it such as the end marker. Example: 10 scans and scans = 10000 add 9990 copies.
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
    // Needs at least one scan to copy, and can only add scans, never remove them.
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
    // A size past the end returns the whole picture unchanged.
    return Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(size, jpeg.size())));
}

Bytes WithFlippedBody(const Bytes& jpeg, std::size_t from, std::size_t count) {
    Bytes out = jpeg;
    const std::size_t begin = BodyStart(jpeg) + from;
    // Both offsets count from the first body byte, and the range stops at the end marker, so only
    // body bytes are inverted; a start at or past the end marker changes nothing.
    const std::size_t end = std::min(begin + count, EndMarker(jpeg));
    for (std::size_t i = begin; i < end; ++i) out[i] ^= 0xFF;
    return out;
}

}  // namespace fixture
