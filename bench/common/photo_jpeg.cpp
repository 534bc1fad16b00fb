#include "photo_jpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    std::fprintf(stderr, "bench_decode: cannot make a picture: %s\n", message);
    std::exit(1);
}

[[nodiscard]] unsigned char Clamp(int v)
{
    return static_cast<unsigned char>(std::clamp(v, 0, 255));
}

}  // namespace

std::vector<unsigned char> MakePhotoJpeg(int width, int height, bool progressive)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = OnError;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);

    // Waves along each axis, tabulated so that a 24 MP picture takes a moment, not minutes.
    std::vector<int> wave_x(static_cast<std::size_t>(width));
    std::vector<int> wave_y(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x) {
        wave_x[x] = static_cast<int>(40 * std::sin(x * 0.013) + 15 * std::sin(x * 0.11));
    }
    for (int y = 0; y < height; ++y) {
        wave_y[y] = static_cast<int>(40 * std::cos(y * 0.009) + 15 * std::cos(y * 0.07));
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    unsigned int seed = 12345;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;  // -8..7, like sensor noise
            const int base = 60 + 120 * x / width + wave_x[x];
            const int shade = wave_y[y] + grain;
            row[x * 3] = Clamp(base + shade);
            row[x * 3 + 1] = Clamp(90 + 100 * y / height + (wave_x[x] + wave_y[y]) / 2 + grain);
            row[x * 3 + 2] = Clamp(200 - base / 2 + shade / 2 + grain);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}
