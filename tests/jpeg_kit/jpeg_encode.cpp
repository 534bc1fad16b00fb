/*
 * Builds a JPEG in memory with libjpeg from rows that a caller fills. A Coding value picks the
 * input colour layout, the stored colour space, the chroma sampling, the quality, the scan script,
 * the entropy coding and the restart spacing. Encode sets the compressor up in the order libjpeg
 * needs (input description, then defaults, then overrides), asks the fill callback for each row in
 * turn, and copies the memory destination into Bytes. Any libjpeg error goes through
 * OnLibjpegError to FixtureBug, which prints and aborts, so Encode never returns a partial image.
 */
#include "jpeg_encode.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace jpeg_kit {
namespace {

// Replaces libjpeg's error exit, which must not return; aborting here stops the process at the
// first libjpeg error.
[[noreturn]] void OnLibjpegError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    FixtureBug(message);
}

// Must run before jpeg_set_defaults, which picks the stored colour space from in_color_space.
// TwoChannels has no libjpeg colour space, so it goes in as unknown with two components.
void SetInput(jpeg_compress_struct& cinfo, Input input) {
    switch (input) {
    case Input::Rgb:
        cinfo.in_color_space = JCS_RGB;
        cinfo.input_components = 3;
        break;
    case Input::Gray:
        cinfo.in_color_space = JCS_GRAYSCALE;
        cinfo.input_components = 1;
        break;
    case Input::Cmyk:
        cinfo.in_color_space = JCS_CMYK;
        cinfo.input_components = 4;
        break;
    case Input::TwoChannels:
        cinfo.in_color_space = JCS_UNKNOWN;
        cinfo.input_components = 2;
        break;
    }
}

/// Keeps the scan list alive until the compression has ended.
void SetScans(jpeg_compress_struct& cinfo, Scans scans, std::vector<jpeg_scan_info>& list) {
    if (scans == Scans::Progressive) {
        jpeg_simple_progression(&cinfo);
        return;
    }
    if (scans != Scans::FullPrecision) {
        return;
    }
    // FullPrecision writes one interleaved DC scan of all components, then one AC scan of
    // coefficients 1 to 63 for each component, with no successive approximation; three components
    // give four scans. Any other value keeps libjpeg's default sequential script.
    jpeg_scan_info dc{};
    dc.comps_in_scan = cinfo.num_components;
    for (int c = 0; c < cinfo.num_components; ++c) {
        dc.component_index[c] = c;
    }
    list.push_back(dc);
    for (int c = 0; c < cinfo.num_components; ++c) {
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        ac.component_index[0] = c;
        ac.Ss = 1;
        ac.Se = 63;
        list.push_back(ac);
    }
    // libjpeg keeps only this pointer, so the vector must outlive jpeg_finish_compress; Encode's
    // local vector does.
    cinfo.scan_info = list.data();
    cinfo.num_scans = static_cast<int>(list.size());
}

}  // namespace

void FixtureBug(const char* what) {
    std::fprintf(stderr, "jpeg_kit: %s\n", what);
    std::abort();
}

Bytes Encode(int width, int height, const Coding& coding, const FillRow& fill) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = OnLibjpegError;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    SetInput(cinfo, coding.input);
    jpeg_set_defaults(&cinfo);
    if (coding.stored == Stored::Gray) {
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    } else if (coding.stored == Stored::Ycck) {
        jpeg_set_colorspace(&cinfo, JCS_YCCK);
    }
    // Sampling is set only when the output is YCbCr, and only on the first component; h_samp 2
    // with v_samp 2 gives 4:2:0.
    if (cinfo.jpeg_color_space == JCS_YCbCr) {
        cinfo.comp_info[0].h_samp_factor = coding.h_samp;
        cinfo.comp_info[0].v_samp_factor = coding.v_samp;
    }
    if (!coding.adobe_marker) {
        cinfo.write_Adobe_marker = FALSE;
    }
    // TRUE forces baseline-compatible quantization tables, so every table value fits in 8 bits.
    jpeg_set_quality(&cinfo, coding.quality, TRUE);
    std::vector<jpeg_scan_info> scans;
    SetScans(cinfo, coding.scans, scans);
    cinfo.arith_code = coding.arithmetic ? TRUE : FALSE;
    cinfo.restart_interval = coding.restart_interval;
    cinfo.restart_in_rows = coding.restart_rows;

    jpeg_start_compress(&cinfo, TRUE);
    // One buffer of width times components bytes, reused for every row; fill must write exactly
    // that many bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(cinfo.input_components));
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(static_cast<int>(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // jpeg_mem_dest's buffer belongs to the caller, so the bytes are copied out and the buffer is
    // freed after the compressor is destroyed.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

}  // namespace jpeg_kit
