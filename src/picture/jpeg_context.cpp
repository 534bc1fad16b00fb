/*
 * Routes libjpeg's errors through a heap-held JpegContext: each libjpeg error, fatal warning or
 * FailJpegStep message is written to ctx.message, and control longjmps back to the setjmp in
 * RunJpegStep, which then returns false. JpegHandle builds the context and installs the error
 * hooks. OpenJpeg, run as a step, creates the decompressor, caps its memory, reads the header and
 * rejects pictures that UnsupportedReason refuses. The handle's destructor releases libjpeg's
 * memory and any mapped arrays, however far a step got.
 */
#include "picture/jpeg_context.h"

#include <sys/mman.h>

#include <jerror.h>

namespace {

// client_data points to the context, as set in the JpegHandle constructor, so every callback can
// reach it.
JpegContext& ContextOf(j_common_ptr cinfo) {
    return *static_cast<JpegContext*>(cinfo->client_data);
}

void KeepMessage(j_common_ptr cinfo) {
    JpegContext& ctx = ContextOf(cinfo);
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) {
        // libjpeg asks for a temporary file once max_memory_to_use is spent.
        std::snprintf(ctx.message, sizeof ctx.message, "the picture needs more than 512 MiB to decode");
        return;
    }
    // format_message writes at most JMSG_LENGTH_MAX bytes, which is the size of ctx.message.
    cinfo->err->format_message(cinfo, ctx.message);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
    KeepMessage(cinfo);
    // The setjmp in RunJpegStep then yields 1, so the step reports false instead of libjpeg
    // exiting.
    std::longjmp(ContextOf(cinfo).jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) {
        return;  // trace output: nobody reads it
    }
    JpegContext& ctx = ContextOf(cinfo);
    ++cinfo->err->num_warnings;
    // Before the body, only running out of data is fatal: the header itself is cut short.
    // Other header oddities (extra bytes, an unknown JFIF version) leave it readable.
    if (ctx.warnings_are_errors || cinfo->err->msg_code == JWRN_JPEG_EOF) {
        OnError(cinfo);
    }
}

// Only stores the text, so nothing is printed to standard error.
void OnOutput(j_common_ptr cinfo) {
    KeepMessage(cinfo);
}

[[nodiscard]] const char* UnsupportedReason(const jpeg_decompress_struct& cinfo) {
    if (cinfo.data_precision != 8) {
        return "only 8-bit JPEG pictures can be shown";
    }
    if (cinfo.image_width == 0 || cinfo.image_height == 0) {
        return "the picture has no pixels";
    }
    int components = 0;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        components = 1;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        components = 3;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        components = 4;
        break;
    default:
        return "the picture's colour space is unknown";
    }
    // Example: a YCbCr header that declares 4 components fails here.
    if (cinfo.num_components != components) {
        return "the picture's components do not match its colour space";
    }
    return nullptr;
}

}  // namespace

JpegHandle::JpegHandle(const unsigned char* data, std::size_t size) : context_(std::make_unique<JpegContext>()) {
    JpegContext& ctx = *context_;
    ctx.cinfo.err = jpeg_std_error(&ctx.err);
    ctx.err.error_exit = OnError;
    ctx.err.emit_message = OnMessage;
    ctx.err.output_message = OnOutput;
    ctx.cinfo.client_data = &ctx;
    ctx.data = data;
    ctx.size = size;
}

JpegHandle::~JpegHandle() {
    // Safe in every state: before creation cinfo.mem is null and this does nothing.
    jpeg_destroy_decompress(&context_->cinfo);
    for (int i = 0; i < context_->mapped_count; ++i) {
        if (context_->mapped[i].mapping != nullptr) {
            munmap(context_->mapped[i].mapping, context_->mapped[i].mapping_size);
        }
    }
}

bool RunJpegStep(JpegContext& ctx, void (*step)(JpegContext&)) noexcept {
    // Returns 0 on the first pass; a longjmp from OnError or FailJpegStep comes back here with 1.
    if (setjmp(ctx.jump) != 0) {
        return false;
    }
    step(ctx);
    return true;
}

void FailJpegStep(JpegContext& ctx, const char* message) {
    std::snprintf(ctx.message, sizeof ctx.message, "%s", message);
    std::longjmp(ctx.jump, 1);
}

void OpenJpeg(JpegContext& ctx) {
    jpeg_create_decompress(&ctx.cinfo);
    // Past this cap libjpeg asks for backing store, which KeepMessage reports as the 512 MiB
    // limit.
    ctx.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    if (ctx.size == 0) {
        FailJpegStep(ctx, "the file is empty");
    }
    jpeg_mem_src(&ctx.cinfo, ctx.data, static_cast<unsigned long>(ctx.size));
    // TRUE requires an image, so a tables-only stream fails the step.
    jpeg_read_header(&ctx.cinfo, TRUE);
    if (const char* reason = UnsupportedReason(ctx.cinfo)) {
        FailJpegStep(ctx, reason);
    }
}
