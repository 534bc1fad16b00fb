#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

/// A whole-image coefficient array that a decode maps itself instead of libjpeg (see
/// MapCoefficientArrays in jpeg_decode.cpp); unmapped with the context.
struct MappedBlocks {
    void* mapping;
    std::size_t mapping_size;
    JBLOCKROW* rows;
    JDIMENSION blocks_per_row;
    JDIMENSION row_count;
};

/// Everything one libjpeg decompression touches, kept together on the heap so that a
/// longjmp out of libjpeg never leaves it in a skipped frame. Plain data only: a step run
/// under RunJpegStep may be abandoned at any point.
struct JpegContext {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    /// Set once the body is being decoded: from then on a warning means damage.
    bool warnings_are_errors;
    /// The scan count past which decoding stops; 0 for no limit.
    int max_scans;
    /// The scans counted so far and the work they take together (see kMaxScanWork).
    int counted_scans;
    std::uint64_t scan_work;
    char message[JMSG_LENGTH_MAX];

    // A step's input and output.
    const unsigned char* data;
    std::size_t size;
    int target_width;
    int target_height;
    /// A progressive picture at 1/8 is output as soon as the scans its output reads are in.
    bool glance;
    /// The coefficient arrays mapped so far, and the memory manager's own entries for the rest.
    MappedBlocks mapped[MAX_COMPONENTS];
    int mapped_count;
    jvirt_barray_ptr (*libjpeg_request_blocks)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION, JDIMENSION);
    void (*libjpeg_realize)(j_common_ptr);
    JBLOCKARRAY (*libjpeg_access_blocks)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean);
    unsigned char* pixels;
    std::size_t stride;
    // A region decode's (jpeg_region.cpp): its scale, and the output columns and rows it
    // wants at that scale.
    int scale_numerator;
    JDIMENSION crop_x;
    JDIMENSION crop_width;
    JDIMENSION first_row;
    JDIMENSION end_row;
};

/// The most memory one decode may take, libjpeg's and the mapped arrays' each.
inline constexpr long kMaxDecoderMemory = 512L << 20;

/// Owns a JpegContext and releases libjpeg's memory (and the mapped arrays) whatever state
/// it was left in.
class JpegHandle {
public:
    /// A fresh context over `size` bytes at `data` (which must outlive the handle), with
    /// errors routed to its jump buffer and no output on standard error.
    JpegHandle(const unsigned char* data, std::size_t size);
    ~JpegHandle();
    JpegHandle(const JpegHandle&) = delete;
    JpegHandle& operator=(const JpegHandle&) = delete;

    [[nodiscard]] JpegContext& operator*() { return *context_; }
    [[nodiscard]] JpegContext* operator->() { return context_.get(); }

private:
    std::unique_ptr<JpegContext> context_;
};

/// Runs `step` so that any libjpeg error inside it returns here: true when the step
/// finished, false with ctx.message set when it was cut short. `step` must create no
/// object with a destructor.
[[nodiscard]] bool RunJpegStep(JpegContext& ctx, void (*step)(JpegContext&)) noexcept;

/// Ends the running step with `message`, as libjpeg's own errors do.
[[noreturn]] void FailJpegStep(JpegContext& ctx, const char* message);

/// Creates the decompressor over the context's bytes and reads the header, failing the
/// step when the header is unreadable or describes a picture that cannot become 8-bit RGB.
void OpenJpeg(JpegContext& ctx);
