#include "jpeg_decode.h"

#include <string>

#include <QtGlobal>

#include "cmyk.h"
#include "jpeg_context.h"
#include "jpeg_decode_steps.h"
#include "picture_error.h"

namespace {

[[nodiscard]] std::uint64_t Pixels(JDIMENSION width, JDIMENSION height) {
    return std::uint64_t{width} * std::uint64_t{height};
}

void CountScans(j_common_ptr common) {
    // Called between chunks of input in multi-scan pictures, so a file made of thousands
    // of tiny scans stops soon after the limit instead of redrawing the whole coefficient
    // buffer once per scan.
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto& ctx = *static_cast<JpegContext*>(cinfo->client_data);
    if (ctx.max_scans > 0 && cinfo->input_scan_number > ctx.max_scans) {
        FailJpegStep(ctx, "the picture has more than 100 scans");
    }
    // Each scan is counted once, when its header has been read and before its data is.
    if (cinfo->input_scan_number != ctx.counted_scans) {
        ctx.counted_scans = cinfo->input_scan_number;
        const std::uint64_t coefficients = static_cast<std::uint64_t>(cinfo->Se - cinfo->Ss + 1);
        for (int i = 0; i < cinfo->comps_in_scan; ++i) {
            const jpeg_component_info& c = *cinfo->cur_comp_info[i];
            ctx.scan_work += Pixels(c.width_in_blocks, c.height_in_blocks) * (coefficients + kScanWorkPerBlock);
        }
        if (ctx.scan_work > kMaxScanWork) {
            FailJpegStep(ctx, "the picture's scans take too long to decode");
        }
    }
}

/// Step one: the header, the limits that need only the header, and the output size.
void Plan(JpegContext& ctx) {
    OpenForDecode(ctx);
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    int chosen = 1;
    for (int numerator = 1; numerator <= kMaxScaleNumerator; ++numerator) {
        SetDecodeScale(cinfo, numerator);
        if (Pixels(cinfo.output_width, cinfo.output_height) > kMaxDecodePixels) {
            break;
        }
        chosen = numerator;
        if (cinfo.output_width >= static_cast<JDIMENSION>(ctx.target_width) &&
            cinfo.output_height >= static_cast<JDIMENSION>(ctx.target_height)) {
            break;
        }
    }
    SetDecodeScale(cinfo, chosen);
}

/// Step two: the body, into the rows at ctx.pixels.
void Decode(JpegContext& ctx) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    StartBody(ctx);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = ctx.pixels + std::size_t{cinfo.output_scanline} * ctx.stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            FailJpegStep(ctx, "the decoder stopped early");
        }
    }
    jpeg_finish_decompress(&cinfo);
}

}  // namespace

void OpenForDecode(JpegContext& ctx) {
    OpenJpeg(ctx);
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    if (Pixels(cinfo.image_width, cinfo.image_height) > kMaxDecodePixels) {
        FailJpegStep(ctx, "the picture has more than 64 Mi pixels");
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Four bytes a pixel either way, so both decode straight into the image's rows.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
#else
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
#endif
}

void SetDecodeScale(jpeg_decompress_struct& cinfo, int numerator) {
    cinfo.scale_num = static_cast<unsigned int>(numerator);
    cinfo.scale_denom = kScaleDenominator;
    jpeg_calc_output_dimensions(&cinfo);
}

void StartBody(JpegContext& ctx) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    const JDIMENSION width = cinfo.output_width;
    const JDIMENSION height = cinfo.output_height;
    ctx.warnings_are_errors = true;
    ctx.max_scans = kMaxScans;
    ctx.progress.progress_monitor = CountScans;
    cinfo.progress = &ctx.progress;

    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != width || cinfo.output_height != height || cinfo.output_components != 4) {
        FailJpegStep(ctx, "the decoder changed the picture's layout");
    }
}

void FinishColours(QImage& image, const jpeg_decompress_struct& cinfo) {
    if (cinfo.out_color_space == JCS_CMYK) {
        // Photoshop writes inverted CMYK and marks it with an Adobe segment; without the
        // segment the values are taken as plain ink.
        CmykToRgb(image, cinfo.saw_Adobe_marker != 0);
    }
}

void FailDecode(const JpegContext& ctx) {
    throw PictureError(std::string("Cannot draw the picture: ") + ctx.message);
}

QImage DecodeJpeg(std::span<const unsigned char> bytes, QSize target) {
    JpegHandle jpeg(bytes.data(), bytes.size());
    jpeg->target_width = qMax(target.width(), 0);
    jpeg->target_height = qMax(target.height(), 0);
    if (!RunJpegStep(*jpeg, Plan)) {
        FailDecode(*jpeg);
    }

    QImage image(static_cast<int>(jpeg->cinfo.output_width), static_cast<int>(jpeg->cinfo.output_height),
                 QImage::Format_RGB32);
    if (image.isNull()) {
        throw PictureError("Cannot draw the picture: not enough memory");
    }
    jpeg->pixels = image.bits();
    jpeg->stride = static_cast<std::size_t>(image.bytesPerLine());
    if (!RunJpegStep(*jpeg, Decode)) {
        FailDecode(*jpeg);
    }
    FinishColours(image, jpeg->cinfo);
    return image;
}
