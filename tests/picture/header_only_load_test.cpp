// The load of a step whose picture was decoded ahead: it reads only the file's first bytes,
// and takes the decode only when they are the bytes it was made from and the file stays
// that version while it is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using jpeg_maker::Bytes;

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
}

/// `jpeg` with `count` APP2 segments of the largest size right after its start marker, as a
/// big ICC profile is stored: the header then ends far past 64 KiB.
Bytes WithBigProfile(const Bytes& jpeg, int count) {
    Bytes segments;
    for (int i = 0; i < count; ++i) {
        const Bytes segment = {0xFF, 0xE2, 0xFF, 0xFF};
        segments.insert(segments.end(), segment.begin(), segment.end());
        segments.insert(segments.end(), 0xFFFF - 2, static_cast<unsigned char>(i));
    }
    Bytes out = jpeg;
    out.insert(out.begin() + 2, segments.begin(), segments.end());
    return out;
}

/// Loads `path` fully and decodes it at `target`: what a decode made ahead hands over.
JpegDecode DecodeMadeAhead(const fs::path& path, QSize target) {
    const auto picture = JpegPicture::Load(path);
    (void)picture->Scaled(target);
    return picture->TakeDecode();
}

void PutTimesBack(const fs::path& path, const struct stat& before) {
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class HeaderOnlyLoadTest : public testing::Test {
protected:
    TempDir dir_;
    fs::path path_ = dir_.path() / "a.jpg";
};

TEST_F(HeaderOnlyLoadTest, AHeaderPast64KiBIsReadWholeAndNoFurther) {
    // The orientation tag lies behind the profile, past 64 KiB too.
    const Bytes sound = jpeg_maker::Encode(jpeg_maker::TestImage(320, 200));
    const Bytes jpeg = WithBigProfile(jpeg_kit::WithExifOrientation(sound, 6, true), 3);
    ASSERT_GT(jpeg_kit::BodyStart(jpeg), std::size_t{3} << 16);
    Write(path_, jpeg);
    const QSize upright(200, 320);
    const JpegDecode decode = DecodeMadeAhead(path_, upright);
    ASSERT_GE(decode.head.size(), jpeg_kit::BodyStart(jpeg));

    const auto picture = JpegPicture::Load(path_, [&](const FileIdentity&) { return decode; });
    EXPECT_TRUE(picture->TookDecode());
    EXPECT_EQ(picture->orientation(), 6);
    EXPECT_EQ(picture->size(), upright);
    EXPECT_LT(picture->head().size(), jpeg.size()) << "read all of the file";
    EXPECT_FALSE(picture->NeedsDecode(upright));
    EXPECT_EQ(picture->Scaled(upright), JpegPicture::Load(path_)->Scaled(upright));
}

TEST_F(HeaderOnlyLoadTest, ASameSizeRewriteWithItsTimesPutBackIsAnotherVersion) {
    const QSize size(640, 480);
    Bytes first = jpeg_maker::Encode(jpeg_maker::TestImage(size.width(), size.height()));
    QImage inverted = jpeg_maker::TestImage(size.width(), size.height());
    inverted.invertPixels();
    Bytes second = jpeg_maker::Encode(inverted);
    // Bytes after the end marker are never read: the two can have one length.
    first.resize(std::max(first.size(), second.size()), 0);
    second.resize(first.size(), 0);
    Write(path_, first);
    const JpegDecode old = DecodeMadeAhead(path_, size);
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    Write(path_, second);
    PutTimesBack(path_, before);

    // Even offered as if size and times had matched, the decode of the old bytes is refused.
    const auto picture = JpegPicture::Load(path_, [&](const FileIdentity&) { return old; });
    EXPECT_FALSE(picture->TookDecode());
    EXPECT_EQ(picture->Scaled(size), JpegPicture::Load(path_)->Scaled(size));
    EXPECT_NE(picture->Scaled(size), JpegPicture::FromBytes(first)->Scaled(size));
}

TEST_F(HeaderOnlyLoadTest, AFileThatChangesBetweenOpenAndReadFailsToLoad) {
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(320, 240));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    const Case cases[] = {
        {"emptied", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); }},
        {"cut inside the header", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 100), 0); }},
        {"cut inside the body",
         [&](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(jpeg.size() - 50)), 0); }},
        {"grown",
         [](const fs::path& p) {
             std::ofstream out(p, std::ios::binary | std::ios::app);
             out << "more";
         }},
    };
    for (const Case& c : cases) {
        for (const bool decoded_ahead : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (decoded_ahead ? ", decoded ahead" : ", read whole"));
            Write(path_, jpeg);
            const JpegDecode decode = DecodeMadeAhead(path_, QSize(320, 240));
            // Asked once the file is open, before anything is read.
            const auto meanwhile = [&](const FileIdentity&) -> std::optional<JpegDecode> {
                c.change(path_);
                if (!decoded_ahead) {
                    return std::nullopt;
                }
                return decode;
            };
            EXPECT_THROW((void)JpegPicture::Load(path_, meanwhile), PictureError);
        }
    }
}

}  // namespace
