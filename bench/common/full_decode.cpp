/*
 * Decodes a JPEG held in memory at full size into BGRA rows with libjpeg, as the reference the
 * benchmarks time against. Any libjpeg error prints its message and ends the process.
 */
#include "full_decode.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace {

// libjpeg's error_exit must not return; this one exits with status 1, so FullDecode's callers
// never get a partial result.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    std::fprintf(stderr, "bench_decode: reference decode failed: %s\n", message);
    std::exit(1);
}

}  // namespace

long FullDecode(const std::vector<unsigned char>& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = OnError;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // JCS_EXT_BGRA, a libjpeg-turbo colour space, gives 4 bytes per pixel. A 6000-wide picture has
    // a 24000-byte stride, and 6000 x 4000 fills 96,000,000 bytes.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * 4;
    // Not zeroed first: a viewer's image buffer is not either.
    const auto pixels = std::make_unique_for_overwrite<unsigned char[]>(stride * cinfo.output_height);
    // Reads one scanline per call into its own row of the buffer; output_scanline advances with
    // each call.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.get() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    // Taken before jpeg_destroy_decompress. For 6000 x 4000 it returns 24,000,000.
    const long count = static_cast<long>(cinfo.output_width) * cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    return count;
}
