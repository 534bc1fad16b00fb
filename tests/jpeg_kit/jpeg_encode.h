#pragma once

#include <functional>
#include <vector>

/// JPEG files made by code for the tests, the fuzz seeds and the benchmarks.
namespace jpeg_kit {

using Bytes = std::vector<unsigned char>;

/// What each row handed to the encoder holds, one byte a channel.
enum class Input { Rgb, Gray, Cmyk, TwoChannels };

/// How the file stores the input when that is not libjpeg's default for it.
enum class Stored { Default, Gray, Ycck };

enum class Scans {
    Sequential,
    /// libjpeg's standard progression with successive approximation.
    Progressive,
    /// One DC scan of all components, then one scan of AC 1..63 for each component, all at
    /// full precision: repeating the last scan keeps the file a valid progression.
    FullPrecision,
};

struct Coding {
    Input input = Input::Rgb;
    Stored stored = Stored::Default;
    /// CMYK and YCCK only: whether the Adobe segment (which marks inverted ink) is written.
    bool adobe_marker = true;
    /// Luma sampling factors for YCbCr; chroma is always 1 x 1 (2 x 2 is 4:2:0, 2 x 1 is 4:2:2).
    int h_samp = 2;
    int v_samp = 2;
    Scans scans = Scans::Sequential;
    bool arithmetic = false;
    /// A restart marker every this many MCUs, or every this many MCU rows; 0 for none.
    unsigned int restart_interval = 0;
    int restart_rows = 0;
    int quality = 90;
};

/// Writes row `y` of the picture into `row`, which holds width x channels bytes.
using FillRow = std::function<void(int y, unsigned char* row)>;

/// Encodes a width x height picture row by row. A picture libjpeg refuses is a fixture bug:
/// it aborts.
[[nodiscard]] Bytes Encode(int width, int height, const Coding& coding, const FillRow& fill);

/// Stops the test program: the fixture itself is wrong, no outcome of the code under test.
[[noreturn]] void FixtureBug(const char* what);

}  // namespace jpeg_kit
