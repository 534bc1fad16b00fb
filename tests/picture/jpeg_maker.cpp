/*
 * Builds JPEG test fixtures and the tools that judge decodes of them. TestImage draws a fixed
 * textured picture. Encode turns a Recipe into jpeg_kit coding settings and feeds jpeg_kit rows as
 * RGB, two channels or CMYK samples. ReferenceDecode is a plain full-size libjpeg RGB decode that
 * tests use as the truth. MeanError scores how far one decode is from another.
 */
#include "jpeg_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <jpeglib.h>

namespace jpeg_maker {
namespace {

// libjpeg must not get control back from error_exit, so this formats the message and hands it to
// FixtureBug, which is declared never to return.
[[noreturn]] void OnLibjpegError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    jpeg_kit::FixtureBug(message);
}

// Rounds first, then clamps: 257.4 gives 255 and -3.2 gives 0.
[[nodiscard]] int Clamp(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// Deterministic noise from the coordinates alone. The top 8 bits of the mixed value give 0 to 255.
[[nodiscard]] int Hash(int x, int y) {
    unsigned int h = static_cast<unsigned int>(x) * 73856093u ^ static_cast<unsigned int>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<int>(h >> 24);
}

[[nodiscard]] bool IsCmyk(Colour colour) {
    return colour == Colour::AdobeCmyk || colour == Colour::AdobeYcck || colour == Colour::PlainCmyk;
}

/// The four stored samples that print as `rgb` under the given kind of CMYK.
void CmykFor(QRgb rgb, bool inverted, unsigned char* out) {
    const int r = qRed(rgb);
    const int g = qGreen(rgb);
    const int b = qBlue(rgb);
    // Inverted: stored C = R * 255 / K with stored K = max(R, G, B), so that C * K / 255 = R.
    const int k = std::max({r, g, b});
    // Adding k / 2 rounds the division. For example, rgb (100, 200, 50) gives K = 200, C = 128, M
    // = 255 and Y = 64, and 128 * 200 / 255 is about 100. Black gives k = 0, so all stored samples
    // are zero and nothing divides by it.
    const int stored[4] = {k ? (r * 255 + k / 2) / k : 0, k ? (g * 255 + k / 2) / k : 0,
                           k ? (b * 255 + k / 2) / k : 0, k};
    for (int i = 0; i < 4; ++i) {
        // Adobe-marked CMYK stores the inverted samples as they are; plain CMYK stores 255 minus
        // each one.
        out[i] = static_cast<unsigned char>(inverted ? stored[i] : 255 - stored[i]);
    }
}

// Colours that are not named keep the input and stored kinds that Coding starts with.
[[nodiscard]] jpeg_kit::Coding CodingFor(const Recipe& recipe) {
    jpeg_kit::Coding coding;
    if (IsCmyk(recipe.colour)) {
        coding.input = jpeg_kit::Input::Cmyk;
    } else if (recipe.colour == Colour::Unknown2) {
        coding.input = jpeg_kit::Input::TwoChannels;
    }
    if (recipe.colour == Colour::Gray) {
        coding.stored = jpeg_kit::Stored::Gray;
    } else if (recipe.colour == Colour::AdobeYcck) {
        coding.stored = jpeg_kit::Stored::Ycck;
    }
    // Only PlainCmyk is written without the Adobe marker.
    coding.adobe_marker = recipe.colour != Colour::PlainCmyk;
    coding.h_samp = recipe.h_samp;
    coding.v_samp = recipe.v_samp;
    // full_precision_scans takes precedence over progressive when both are set.
    coding.scans = recipe.full_precision_scans ? jpeg_kit::Scans::FullPrecision
                   : recipe.progressive        ? jpeg_kit::Scans::Progressive
                                               : jpeg_kit::Scans::Sequential;
    coding.arithmetic = recipe.arithmetic;
    coding.restart_interval = recipe.restart_interval;
    coding.quality = recipe.quality;
    return coding;
}

}  // namespace

// Gradients run in red along x and in green along y, with a sine texture in blue. The same size
// always gives the same pixels, so decodes can be compared across runs.
QImage TestImage(int width, int height) {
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
            // Centred at (0.6, 0.4) in relative coordinates, with a radius of sqrt(0.03), about
            // 0.17 of each side.
            if (dx * dx + dy * dy < 0.03) {  // a bright disc: edges in every direction
                r = 250;
                g = 230;
                b = 60;
            }
            if (u > 0.1 && u < 0.3 && v > 0.55 && v < 0.85) {  // a dark block
                r = g = b = 20;
            }
            // Hash % 13 lies between 0 and 12, so the noise lies between -6 and +6 on all three
            // channels alike.
            const int noise = Hash(x, y) % 13 - 6;
            row[x] = qRgb(Clamp(r + noise), Clamp(g + noise), Clamp(b + noise));
        }
    }
    return image;
}

Bytes Encode(const QImage& source, const Recipe& recipe) {
    // Converted first, so each scan line can be read as QRgb whatever the source format.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const bool cmyk = IsCmyk(recipe.colour);
    const bool two_channels = recipe.colour == Colour::Unknown2;
    return jpeg_kit::Encode(image.width(), image.height(), CodingFor(recipe), [&](int y, unsigned char* out) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (cmyk) {
                CmykFor(in[x], recipe.colour != Colour::PlainCmyk, out);
                // CMYK writes four samples per pixel, Unknown2 writes two and every other colour
                // writes three.
                out += 4;
                continue;
            }
            *out++ = static_cast<unsigned char>(qRed(in[x]));
            *out++ = static_cast<unsigned char>(qGreen(in[x]));
            if (!two_channels) {
                *out++ = static_cast<unsigned char>(qBlue(in[x]));
            }
        }
    });
}

QImage ReferenceDecode(const Bytes& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = OnLibjpegError;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Forces RGB output; CMYK fixtures are not passed here.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    QImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_RGB32);
    // One output row at a time, 3 bytes per pixel, copied into the RGB32 image as it is read.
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

double MeanError(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != QImage::Format_RGB32 || b.format() != QImage::Format_RGB32) {
        // A mismatch scores 1e9 so that any test threshold fails.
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
    // Averages over all four bytes of each pixel, the filler byte included. If every colour byte
    // is off by 2 and the filler bytes match, the score is 3 * 2 / 4 = 1.5.
    return total / (double(a.width()) * a.height() * 4);
}

}  // namespace jpeg_maker
