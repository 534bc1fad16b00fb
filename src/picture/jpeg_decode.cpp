#include "picture/jpeg_decode.h"

#include <cstdint>
#include <string>

#include <sys/mman.h>

#include <QtGlobal>

#include "picture/cmyk.h"
#include "picture/jpeg_context.h"
#include "picture/jpeg_decode_steps.h"
#include "picture/picture_error.h"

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

/// A damaged body, or one of endless scans, fails the decode instead of drawing garbage.
void WatchBody(JpegContext& ctx) {
    ctx.warnings_are_errors = true;
    ctx.max_scans = kMaxScans;
    ctx.progress.progress_monitor = CountScans;
    ctx.cinfo.progress = &ctx.progress;
}

void StartBody(JpegContext& ctx) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    const JDIMENSION width = cinfo.output_width;
    const JDIMENSION height = cinfo.output_height;
    WatchBody(ctx);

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

namespace {

/// A component's output block side at the scale chosen: 1 for 1/8, 2 where libjpeg scales
/// subsampled chroma up by its inverse DCT rather than by upsampling.
int BlockSide(const jpeg_component_info& c) {
#if JPEG_LIB_VERSION >= 70
    return c.DCT_h_scaled_size > c.DCT_v_scaled_size ? c.DCT_h_scaled_size : c.DCT_v_scaled_size;
#else
    return c.DCT_scaled_size;
#endif
}

/// How many coefficients, in zigzag order, an inverse DCT of `side` reads: the DC alone for
/// 1; libjpeg's reduced 2 x 2 reads frequencies 1, 3, 5 and 7 too, so all 64 for 2 and up.
int CoefficientsRead(int side) {
    return side == 1 ? 1 : DCTSIZE2;
}

/// True when every coefficient the output reads has arrived at some precision; the precision
/// still to come changes the output by about a level at most.
bool OutputIsIn(const jpeg_decompress_struct& cinfo) {
    for (int c = 0; c < cinfo.num_components; ++c) {
        for (int k = 0; k < CoefficientsRead(BlockSide(cinfo.comp_info[c])); ++k) {
            if (cinfo.coef_bits[c][k] < 0) {
                return false;
            }
        }
    }
    return true;
}

JpegContext& ContextOf(j_common_ptr cinfo) {
    return *static_cast<JpegContext*>(cinfo->client_data);
}

/// The mapped array `array` stands for, or null when it is libjpeg's own.
MappedBlocks* Mapped(JpegContext& ctx, jvirt_barray_ptr array) {
    for (int i = 0; i < ctx.mapped_count; ++i) {
        if (reinterpret_cast<jvirt_barray_ptr>(&ctx.mapped[i]) == array) {
            return &ctx.mapped[i];
        }
    }
    return nullptr;
}

jvirt_barray_ptr RequestBlocks(j_common_ptr cinfo, int pool_id, boolean pre_zero, JDIMENSION blocks_per_row,
                               JDIMENSION row_count, JDIMENSION max_access) {
    JpegContext& ctx = ContextOf(cinfo);
    if (pool_id != JPOOL_IMAGE || ctx.mapped_count == MAX_COMPONENTS) {
        return ctx.libjpeg_request_blocks(cinfo, pool_id, pre_zero, blocks_per_row, row_count, max_access);
    }
    // Mapped once realized; a fresh anonymous mapping reads as zero, as pre_zero asks.
    MappedBlocks& blocks = ctx.mapped[ctx.mapped_count++];
    blocks = MappedBlocks{nullptr, 0, nullptr, blocks_per_row, row_count};
    return reinterpret_cast<jvirt_barray_ptr>(&blocks);
}

void RealizeArrays(j_common_ptr cinfo) {
    JpegContext& ctx = ContextOf(cinfo);
    constexpr std::uint64_t kHugePage = std::uint64_t{2} << 20;
    std::uint64_t total = 0;
    for (int i = 0; i < ctx.mapped_count; ++i) {
        MappedBlocks& blocks = ctx.mapped[i];
        if (blocks.mapping != nullptr) {
            continue;
        }
        const std::uint64_t bytes = std::uint64_t{blocks.blocks_per_row} * blocks.row_count * sizeof(JBLOCK);
        total += bytes;
        if (bytes == 0 || total > static_cast<std::uint64_t>(kMaxDecoderMemory)) {
            FailJpegStep(ctx, "the picture needs more than 512 MiB to decode");
        }
        // Room to start on a huge page's boundary.
        const std::size_t size = static_cast<std::size_t>(bytes + kHugePage);
        void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            FailJpegStep(ctx, "not enough memory");
        }
        blocks.mapping = mapping;
        blocks.mapping_size = size;
        const auto start = (reinterpret_cast<std::uintptr_t>(mapping) + kHugePage - 1) & ~(kHugePage - 1);
        auto* first = reinterpret_cast<JBLOCK*>(start);
        // A failure leaves the ordinary pages, only slower to fault in.
        (void)madvise(first, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
        blocks.rows = static_cast<JBLOCKROW*>(
            cinfo->mem->alloc_large(cinfo, JPOOL_IMAGE, std::size_t{blocks.row_count} * sizeof(JBLOCKROW)));
        for (JDIMENSION row = 0; row < blocks.row_count; ++row) {
            blocks.rows[row] = first + std::size_t{row} * blocks.blocks_per_row;
        }
    }
    ctx.libjpeg_realize(cinfo);
}

JBLOCKARRAY AccessBlocks(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start_row, JDIMENSION row_count,
                         boolean writable) {
    JpegContext& ctx = ContextOf(cinfo);
    MappedBlocks* blocks = Mapped(ctx, array);
    if (blocks == nullptr) {
        return ctx.libjpeg_access_blocks(cinfo, array, start_row, row_count, writable);
    }
    if (blocks->rows == nullptr || start_row > blocks->row_count || row_count > blocks->row_count - start_row) {
        FailJpegStep(ctx, "the decoder asked for coefficients it does not have");
    }
    return blocks->rows + start_row;
}

/// Has the decode keep its whole-image coefficient arrays (128 bytes a block: 72 MB for 24 MP
/// at 4:2:0) in mappings of its own on huge pages. libjpeg's are one allocation per
/// component, past glibc's largest mmap threshold, so each decode would map its pages afresh
/// and fault them in one by one: on the virtual machines we measure on, that costs eight
/// times the scans a glance reads.
void MapCoefficientArrays(JpegContext& ctx) {
    jpeg_memory_mgr& mem = *ctx.cinfo.mem;
    ctx.libjpeg_request_blocks = mem.request_virt_barray;
    ctx.libjpeg_realize = mem.realize_virt_arrays;
    ctx.libjpeg_access_blocks = mem.access_virt_barray;
    mem.request_virt_barray = RequestBlocks;
    mem.realize_virt_arrays = RealizeArrays;
    mem.access_virt_barray = AccessBlocks;
}

/// Step two for a progressive picture at 1/8: its scans read in buffered-image mode only
/// until what the output reads is in, then one output pass from the coefficients so far.
void DecodeFirstScans(JpegContext& ctx) {
    jpeg_decompress_struct& cinfo = ctx.cinfo;
    const JDIMENSION width = cinfo.output_width;
    const JDIMENSION height = cinfo.output_height;
    WatchBody(ctx);
    cinfo.buffered_image = TRUE;
    // Smoothing guesses the AC that is missing, which no full decode has: it only drifts.
    cinfo.do_block_smoothing = FALSE;
    MapCoefficientArrays(ctx);

    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != width || cinfo.output_height != height || cinfo.output_components != 4) {
        FailJpegStep(ctx, "the decoder changed the picture's layout");
    }
    // coef_bits changes as a scan's header is read, so it is asked only once a scan is done.
    for (;;) {
        const int status = jpeg_consume_input(&cinfo);
        if (status == JPEG_REACHED_EOI || (status == JPEG_SCAN_COMPLETED && OutputIsIn(cinfo))) {
            break;
        }
        if (status == JPEG_SUSPENDED) {
            FailJpegStep(ctx, "the decoder stopped early");
        }
    }
    jpeg_start_output(&cinfo, cinfo.input_scan_number);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = ctx.pixels + std::size_t{cinfo.output_scanline} * ctx.stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            FailJpegStep(ctx, "the decoder stopped early");
        }
    }
    // No jpeg_finish_*: it would read the scans left. The handle lets go of the rest.
}

/// Step two, the way the picture and the context call for.
void DecodeBody(JpegContext& ctx) {
    if (ctx.glance && ctx.cinfo.progressive_mode && ctx.cinfo.scale_num == 1) {
        DecodeFirstScans(ctx);
    } else {
        Decode(ctx);
    }
}

QImage DecodeWith(std::span<const unsigned char> bytes, QSize target, bool glance) {
    JpegHandle jpeg(bytes.data(), bytes.size());
    jpeg->glance = glance;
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
    if (!RunJpegStep(*jpeg, DecodeBody)) {
        FailDecode(*jpeg);
    }
    FinishColours(image, jpeg->cinfo);
    return image;
}

}  // namespace

QImage DecodeJpeg(std::span<const unsigned char> bytes, QSize target) {
    return DecodeWith(bytes, target, false);
}

QImage DecodeJpegGlance(std::span<const unsigned char> bytes, QSize target) {
    return DecodeWith(bytes, target, true);
}
