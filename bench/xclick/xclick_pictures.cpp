/*
 * Gives picture i a centre patch colour, maps a sampled colour back to the first picture whose
 * patch it is near, and writes numbered JPEGs carrying those patches.
 */
#include "xclick_pictures.h"

#include <cstdlib>

#include "bench_support.h"
#include "photo_jpeg.h"

long PatchColour(int index) {
    constexpr int kLevels[] = {70, 150, 230};
    // Index 0 would be the darkest grey; it is skipped so that no card's black passes for it.
    const int i = 1 + index % 25;
    // The base-3 digits of i pick the red, green and blue levels; index 0 gives i=1, so the colour
    // is 150,70,70.
    return long{kLevels[i % 3]} << 16 | long{kLevels[i / 3 % 3]} << 8 | kLevels[i / 9];
}

int PictureShowing(long rgb, int count) {
    for (int i = 0; i < count && i < 25; ++i) {
        const long want = PatchColour(i);
        bool near = true;
        for (int shift : {16, 8, 0}) {
            // Each channel must lie within 40 of the patch's channel, and the first matching
            // picture wins.
            near = near && std::abs((rgb >> shift & 255) - (want >> shift & 255)) <= 40;
        }
        if (near) {
            return i;
        }
    }
    return -1;
}

void WritePictures(const std::filesystem::path& folder, int width, int height, bool progressive, int count) {
    for (int i = 0; i < count; ++i) {
        WriteFile(folder / NumberedJpeg(i), MakePhotoJpeg(width, height, progressive, PatchColour(i)));
    }
}
