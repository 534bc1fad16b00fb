#include "picture/jpeg_header.h"

#include <string>

#include "picture/jpeg_context.h"
#include "picture/picture_error.h"

JpegHeader ReadJpegHeader(std::span<const unsigned char> bytes) {
    JpegHandle jpeg(bytes.data(), bytes.size());
    if (!RunJpegStep(*jpeg, OpenJpeg)) {
        throw PictureError(std::string("Not a readable JPEG picture: ") + jpeg->message);
    }
    // libjpeg caps both sides at 65500, so they fit in int. Reading the header stops just
    // past the first scan's own header.
    return {QSize(static_cast<int>(jpeg->cinfo.image_width), static_cast<int>(jpeg->cinfo.image_height)),
            bytes.size() - jpeg->cinfo.src->bytes_in_buffer};
}
