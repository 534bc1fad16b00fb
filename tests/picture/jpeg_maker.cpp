#include "jpeg_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace jpeg_maker {
namespace {

[[noreturn]] void FixtureBug(const char* what)
{
    std::fprintf(stderr, "jpeg_maker: %s\n", what);
    std::abort();
}

[[noreturn]] void OnLibjpegError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    FixtureBug(message);
}

[[nodiscard]] int Clamp(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

[[nodiscard]] int Hash(int x, int y)
{
    unsigned int h = static_cast<unsigned int>(x) * 73856093u ^ static_cast<unsigned int>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<int>(h >> 24);
}

/// The four stored samples that print as `rgb` under the given kind of CMYK.
void CmykFor(QRgb rgb, bool inverted, unsigned char* out)
{
    const int r = qRed(rgb);
    const int g = qGreen(rgb);
    const int b = qBlue(rgb);
    // Inverted: stored C = R * 255 / K with stored K = max(R, G, B), so that C * K / 255 = R.
    const int k = std::max({r, g, b});
    const int stored[4] = {k ? (r * 255 + k / 2) / k : 0, k ? (g * 255 + k / 2) / k : 0,
                           k ? (b * 255 + k / 2) / k : 0, k};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(inverted ? stored[i] : 255 - stored[i]);
    }
}

struct Segment {
    std::size_t offset;
    unsigned char code;
    std::size_t size;  // for a scan, with its entropy data
};

[[nodiscard]] std::vector<Segment> Segments(const Bytes& jpeg)
{
    std::vector<Segment> segments;
    std::size_t at = 2;  // past the start marker
    while (at + 1 < jpeg.size() && jpeg[at] == 0xFF) {
        const unsigned char code = jpeg[at + 1];
        if (code == 0xD9) {
            segments.push_back({at, code, 2});
            break;
        }
        if (at + 3 >= jpeg.size()) {
            break;
        }
        std::size_t end = at + 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
        if (code == 0xDA) {
            while (end + 1 < jpeg.size() &&
                   !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 &&
                     !(jpeg[end + 1] >= 0xD0 && jpeg[end + 1] <= 0xD7))) {
                ++end;
            }
        }
        segments.push_back({at, code, end - at});
        at = end;
    }
    return segments;
}

[[nodiscard]] Segment First(const Bytes& jpeg, unsigned char code)
{
    for (const Segment& s : Segments(jpeg)) {
        if (s.code == code) {
            return s;
        }
    }
    FixtureBug("marker not found");
}

void Put16(Bytes& jpeg, std::size_t at, int value)
{
    jpeg.at(at) = static_cast<unsigned char>(value >> 8);
    jpeg.at(at + 1) = static_cast<unsigned char>(value & 0xFF);
}

}  // namespace

QImage TestImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            double r = 40 + 180 * u;
            double g = 30 + 190 * v;
            double b = 128 + 70 * std::sin(x / 9.0) * std::cos(y / 7.0);
            const double dx = u - 0.6;
            const double dy = v - 0.4;
            if (dx * dx + dy * dy < 0.03) {  // a bright disc: edges in every direction
                r = 250;
                g = 230;
                b = 60;
            }
            if (u > 0.1 && u < 0.3 && v > 0.55 && v < 0.85) {  // a dark block
                r = g = b = 20;
            }
            const int noise = Hash(x, y) % 13 - 6;
            row[x] = qRgb(Clamp(r + noise), Clamp(g + noise), Clamp(b + noise));
        }
    }
    return image;
}

Bytes Encode(const QImage& source, const Recipe& recipe)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = OnLibjpegError;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    const bool cmyk = recipe.colour == Colour::AdobeCmyk || recipe.colour == Colour::AdobeYcck ||
                      recipe.colour == Colour::PlainCmyk;
    if (cmyk) {
        cinfo.in_color_space = JCS_CMYK;
        cinfo.input_components = 4;
    } else if (recipe.colour == Colour::Unknown2) {
        cinfo.in_color_space = JCS_UNKNOWN;
        cinfo.input_components = 2;
    } else {
        cinfo.in_color_space = JCS_RGB;
        cinfo.input_components = 3;
    }
    jpeg_set_defaults(&cinfo);
    switch (recipe.colour) {
    case Colour::Gray:
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
        break;
    case Colour::AdobeYcck:
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
        break;
    case Colour::PlainCmyk:
        cinfo.write_Adobe_marker = FALSE;
        break;
    case Colour::YCbCr:
        cinfo.comp_info[0].h_samp_factor = recipe.h_samp;
        cinfo.comp_info[0].v_samp_factor = recipe.v_samp;
        break;
    default:
        break;
    }
    jpeg_set_quality(&cinfo, recipe.quality, TRUE);
    cinfo.arith_code = recipe.arithmetic ? TRUE : FALSE;
    cinfo.restart_interval = recipe.restart_interval;

    std::vector<jpeg_scan_info> scans;
    if (recipe.two_band_scans) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            scans.push_back({1, {c, 0, 0, 0}, 0, 0, 0, 0});
            scans.push_back({1, {c, 0, 0, 0}, 1, 63, 0, 0});
        }
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
    } else if (recipe.progressive) {
        jpeg_simple_progression(&cinfo);
    }

    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(image.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            unsigned char* out = row.data() + std::size_t(x) * cinfo.input_components;
            if (cmyk) {
                CmykFor(in[x], recipe.colour != Colour::PlainCmyk, out);
            } else {
                out[0] = static_cast<unsigned char>(qRed(in[x]));
                out[1] = static_cast<unsigned char>(qGreen(in[x]));
                if (cinfo.input_components == 3) {
                    out[2] = static_cast<unsigned char>(qBlue(in[x]));
                }
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

QImage ReferenceDecode(const Bytes& jpeg)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = OnLibjpegError;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    QImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                 QImage::Format_RGB32);
    std::vector<unsigned char> row(std::size_t{cinfo.output_width} * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(cinfo.output_scanline)));
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < image.width(); ++x) {
            out[x] = qRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

double MeanError(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != QImage::Format_RGB32 ||
        b.format() != QImage::Format_RGB32) {
        return 1e9;
    }
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const unsigned char* pa = a.constScanLine(y);
        const unsigned char* pb = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i) {
            total += std::abs(int(pa[i]) - int(pb[i]));
        }
    }
    return total / (double(a.width()) * a.height() * 4);
}

std::size_t FindMarker(const Bytes& jpeg, unsigned char code)
{
    return First(jpeg, code).offset;
}

std::size_t BodyStart(const Bytes& jpeg)
{
    const std::size_t sos = FindMarker(jpeg, 0xDA);
    return sos + 2 + (std::size_t{jpeg[sos + 2]} << 8 | jpeg[sos + 3]);
}

void SetFrameSize(Bytes& jpeg, int width, int height)
{
    const std::size_t sof = FindMarker(jpeg, 0xC0);
    Put16(jpeg, sof + 5, height);
    Put16(jpeg, sof + 7, width);
}

void SetFramePrecision(Bytes& jpeg, int bits)
{
    jpeg.at(FindMarker(jpeg, 0xC0) + 4) = static_cast<unsigned char>(bits);
}

void SetFrameCode(Bytes& jpeg, unsigned char code)
{
    jpeg.at(FindMarker(jpeg, 0xC0) + 1) = code;
}

void SetFrameLength(Bytes& jpeg, int length)
{
    Put16(jpeg, FindMarker(jpeg, 0xC0) + 2, length);
}

Bytes WithComponents(const Bytes& jpeg, int count)
{
    const Segment sof = First(jpeg, 0xC0);
    Bytes frame(jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset),
                jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset + 10));
    Put16(frame, 2, 8 + 3 * count);
    frame[9] = static_cast<unsigned char>(count);
    for (int c = 0; c < count; ++c) {
        frame.insert(frame.end(), {static_cast<unsigned char>(c + 1), 0x11, 0});
    }
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset));
    out.insert(out.end(), frame.begin(), frame.end());
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(sof.offset + sof.size), jpeg.end());
    return out;
}

Bytes WithLyingComment(const Bytes& jpeg, int claimed)
{
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xFE, static_cast<unsigned char>(claimed >> 8),
                           static_cast<unsigned char>(claimed & 0xFF), 'h', 'i'});
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes WithScanCount(const Bytes& jpeg, int scans)
{
    const std::vector<Segment> segments = Segments(jpeg);
    const auto count = std::count_if(segments.begin(), segments.end(),
                                     [](const Segment& s) { return s.code == 0xDA; });
    const auto last = std::find_if(segments.rbegin(), segments.rend(),
                                   [](const Segment& s) { return s.code == 0xDA; });
    if (last == segments.rend() || count > scans || segments.back().code != 0xD9) {
        FixtureBug("cannot repeat scans of this picture");
    }
    const auto begin = jpeg.begin() + static_cast<std::ptrdiff_t>(last->offset);
    const auto end = begin + static_cast<std::ptrdiff_t>(last->size);
    Bytes out(jpeg.begin(), end);
    for (auto i = count; i < scans; ++i) {
        out.insert(out.end(), begin, end);
    }
    out.insert(out.end(), end, jpeg.end());
    return out;
}

}  // namespace jpeg_maker
