// Writes the fuzz seeds: small JPEGs in every coding the decoder must handle, a few with the
// damage that reaches its limits, and a handful of file names. Usage: fuzz_seeds JPEG_DIR NAME_DIR
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "jpeg_fixtures.h"
#include "jpeg_surgery.h"

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::ColourSpace;
using fixture::JpegRecipe;
using fixture::Sampling;

namespace {

// The common recipe for every seed in this file; each variant below changes one or two of its
// fields.
JpegRecipe Small(int w, int h) {
    JpegRecipe r;
    r.width = w;
    r.height = h;
    r.textured = true;
    r.quality = 75;
    return r;
}

std::vector<std::pair<std::string, Bytes>> JpegSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&](std::string name, Bytes b) { seeds.emplace_back(std::move(name), std::move(b)); };
    // Takes the recipe by value, lets the lambda change that copy and encodes it, so a variant
    // stays on one line without touching Small's result.
    auto with = [](JpegRecipe r, auto change) {
        change(r);
        return fixture::MakeJpeg(r);
    };

    add("baseline", fixture::MakeJpeg(Small(32, 24)));
    add("progressive", with(Small(24, 32), [](JpegRecipe& r) { r.progressive = true; }));
    add("gray", with(Small(32, 32), [](JpegRecipe& r) { r.space = ColourSpace::Gray; }));
    add("cmyk", with(Small(16, 16), [](JpegRecipe& r) { r.space = ColourSpace::Cmyk; }));
    add("ycck", with(Small(16, 16), [](JpegRecipe& r) { r.space = ColourSpace::Ycck; }));
    add("arithmetic", with(Small(32, 16), [](JpegRecipe& r) { r.arithmetic = true; }));
    add("arithmetic_progressive", with(Small(16, 32), [](JpegRecipe& r) {
            r.arithmetic = true;
            r.progressive = true;
        }));
    add("restarts", with(Small(48, 48), [](JpegRecipe& r) { r.restart_rows = 1; }));
    add("sampling_422", with(Small(32, 16), [](JpegRecipe& r) { r.sampling = Sampling::k422; }));
    add("sampling_444", with(Small(16, 16), [](JpegRecipe& r) { r.sampling = Sampling::k444; }));
    add("odd_size", fixture::MakeJpeg(Small(17, 9)));
    // Orientations 6 and 5 both swap width and height in SwapsSides, so the upright size differs
    // from the frame's; the last argument differs between the two seeds.
    add("exif_quarter_turn", jpeg_kit::WithExifOrientation(fixture::MakeJpeg(Small(24, 16)), 6, true));
    add("exif_mirrored_intel", jpeg_kit::WithExifOrientation(fixture::MakeJpeg(Small(16, 24)), 5, false));
    // Large enough for the overview's tile to take the EXIF thumbnail, or a glance at the
    // progressive scans at 1/8.
    jpeg_kit::ExifThumbnail exif;
    // At 160 x 107 the thumbnail is larger than the 132 x 80 tile on both sides.
    exif.jpeg = fixture::MakeJpeg(Small(160, 107));
    exif.orientation = 6;
    exif.big_endian = true;
    add("exif_thumbnail", jpeg_kit::WithExifThumbnail(fixture::MakeJpeg(Small(240, 160)), exif));
    // At 1/8 the picture is 1056 / 8 = 132 by 640 / 8 = 80, the tile's size exactly.
    add("progressive_glance", with(Small(1056, 640), [](JpegRecipe& r) {
            r.progressive = true;
            r.textured = false;
        }));

    Bytes big = fixture::MakeJpeg(Small(16, 16));
    // The frame then claims 65500 x 65500 while its coded data stays that of a 16 x 16 picture.
    jpeg_kit::SetSize(big, 65500, 65500);
    add("huge_header", big);
    Bytes big_progressive = with(Small(16, 16), [](JpegRecipe& r) { r.progressive = true; });
    jpeg_kit::SetSize(big_progressive, 65500, 65500);
    add("huge_header_progressive", big_progressive);
    Bytes twelve = fixture::MakeJpeg(Small(16, 16));
    jpeg_kit::SetPrecision(twelve, 12);
    add("precision_12", twelve);
    Bytes lossless = fixture::MakeJpeg(Small(16, 16));
    // 0xC3 is the SOF3 marker, which in the JPEG standard marks lossless Huffman coding.
    jpeg_kit::SetFrameCode(lossless, 0xC3);
    add("lossless", lossless);
    // Just past the decoder's scan limit, still small.
    const Bytes progressive = with(Small(8, 8), [](JpegRecipe& r) {
        r.space = ColourSpace::Gray;
        r.progressive = true;
    });
    add("many_scans", jpeg_kit::WithScanCount(progressive, 120));
    const Bytes base = fixture::MakeJpeg(Small(32, 32));
    // Keeps only the first half, so the end-of-image marker that closes the file is always gone.
    add("truncated_half", jpeg_kit::Truncated(base, base.size() / 2));
    // 0xFFFF is the largest length a segment's 16-bit field can state.
    add("comment_length_lies", jpeg_kit::WithComment(base, 0xFFFF));
    return seeds;
}

// Names around the rule fuzz_name checks: case variants of JPG, other extensions, no dot, a
// dot-only name, a JPG folder, a trailing dot, and non-ASCII and quoting bytes.
const std::vector<std::string> kNameSeeds = {
    "a.JPG",
    "b.jpg",
    "c.Jpg",
    "d.jpeg",
    "e.png",
    ".jpg",
    "noext",
    "dir.jpg/f",
    "x.jpg.",
    "\xff\xfe.jPg",
    "a b \"q\" 'c'\n.jpg",
};

// Truncates an existing file, so a rerun replaces each seed; false when the open or the write
// fails.
bool Write(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

/// The TIFF block of an EXIF segment holding a thumbnail in IFD1, for the EXIF reader's target,
/// whose input is such a block.
Bytes ThumbnailTiff() {
    jpeg_kit::ExifThumbnail exif;
    exif.jpeg = fixture::MakeJpeg(Small(16, 16));
    exif.orientation = 3;
    const Bytes file = jpeg_kit::WithExifThumbnail(fixture::MakeJpeg(Small(8, 8)), exif);
    // Bytes 4 and 5 are the APP1 length, big-endian, counting its own two bytes but not the
    // marker: with 0x0100 the segment ends at 4 + 256. This takes the EXIF segment to follow the
    // start marker directly.
    const std::size_t segment = std::size_t{file[4]} << 8 | file[5];
    // Past the start marker, the APP1 marker, its length and "Exif\0\0".
    return Bytes(file.begin() + 12, file.begin() + 4 + static_cast<std::ptrdiff_t>(segment));
}

}  // namespace

int main(int argc, char** argv) {
    // The third folder is optional; only with it is the TIFF seed written.
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s JPEG_DIR NAME_DIR [EXIF_DIR]\n", argv[0]);
        return 2;
    }
    if (argc == 4) {
        const fs::path exif_dir = argv[3];
        // create_directories accepts a folder that already exists and throws when it cannot make
        // one.
        fs::create_directories(exif_dir);
        const Bytes tiff = ThumbnailTiff();
        if (!Write(exif_dir / "thumbnail_in_ifd1", tiff.data(), tiff.size())) return 1;
    }
    const fs::path jpeg_dir = argv[1];
    const fs::path name_dir = argv[2];
    fs::create_directories(jpeg_dir);
    fs::create_directories(name_dir);
    // A failed write stops the run with status 1; seeds written before it stay on disk.
    for (const auto& [name, bytes] : JpegSeeds())
        if (!Write(jpeg_dir / (name + ".jpg"), bytes.data(), bytes.size())) return 1;
    // Name seeds are numbered by their place in kNameSeeds.
    for (std::size_t i = 0; i < kNameSeeds.size(); ++i)
        if (!Write(name_dir / ("name_" + std::to_string(i)), kNameSeeds[i].data(), kNameSeeds[i].size())) return 1;
    return 0;
}
