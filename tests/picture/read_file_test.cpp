/*
 * Tests JpegPicture::Load and drawing from a file. Load reads the file and its header, and fails
 * with a PictureError naming the reason for missing files, non-regular files and files over 256
 * MiB. A loaded picture keeps a FileIdentity with seconds and nanoseconds held apart. A larger
 * draw reads the file again only while that identity still matches; otherwise it enlarges the
 * pixels it kept. LoadFailure turns a thrown PictureError into its message so cases can be checked
 * by substring.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QStringDecoder>

#include "jpeg_maker.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "temp_dir.h"

namespace {

void WriteFile(const std::filesystem::path& path, const jpeg_maker::Bytes& bytes) {
    // An empty byte vector leaves a zero-length file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The message Load fails with, or "" when it loads.
[[nodiscard]] std::string LoadFailure(const std::filesystem::path& path) {
    try {
        (void)JpegPicture::Load(path);
    } catch (const PictureError& error) {
        // Only PictureError is caught; any other exception escapes and fails the test.
        return error.what();
    }
    return "";
}

TEST(LoadTest, ReadsTheFileAndItsHeader) {
    const TempDir dir;
    const jpeg_maker::Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(70, 45));
    WriteFile(dir.path() / "a.jpg", jpeg);

    const auto picture = JpegPicture::Load(dir.path() / "a.jpg");
    EXPECT_EQ(picture->size(), QSize(70, 45));
    EXPECT_EQ(picture->Scaled(QSize(70, 45)).size(), QSize(70, 45));
}

TEST(LoadTest, EmptyFileLoadsAndFailsWhenDrawn) {
    const TempDir dir;
    WriteFile(dir.path() / "empty.jpg", {});

    // An empty file still loads, with size 0x0; the failure only shows when it is drawn.
    const auto picture = JpegPicture::Load(dir.path() / "empty.jpg");
    EXPECT_EQ(picture->size(), QSize(0, 0));
    EXPECT_THROW((void)picture->Scaled(QSize(831, 612)), PictureError);
}

TEST(LoadTest, RefusesWhatIsNotARegularFileOrIsTooBig) {
    const TempDir dir;
    const std::filesystem::path fifo = dir.path() / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "folder.jpg");
    // Sparse: one byte past the limit costs no disk and must not be read.
    const std::filesystem::path big = dir.path() / "big.jpg";
    WriteFile(big, {});
    // 256 << 20 is 268,435,456 bytes, so the file is 268,435,457 bytes, one byte over the limit.
    ASSERT_EQ(::truncate(big.c_str(), (off_t{256} << 20) + 1), 0);

    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.path() / "missing.jpg", "No such file"},
        {fifo, "not a regular file"},  // opening it must not wait for a writer
        {dir.path() / "folder.jpg", "not a regular file"},
        {"/dev/zero", "not a regular file"},  // would read forever
        {big, "larger than 256 MiB"},
    };
    for (const Case& c : cases) {
        // LoadFailure is called a second time only to print the message when the reason is not
        // found.
        EXPECT_NE(LoadFailure(c.path).find(c.reason), std::string::npos) << c.path << ": " << LoadFailure(c.path);
    }
}

TEST(LoadTest, IdentityKeepsTimestampsPast2262) {
    const TempDir dir;
    const std::filesystem::path file = dir.path() / "a.jpg";
    WriteFile(file, jpeg_maker::Encode(jpeg_maker::TestImage(8, 8)));
    // 2300-01-01 and later do not fit a signed 64-bit count of nanoseconds.
    const timespec cases[] = {{1'700'000'000, 5}, {10'413'792'000, 999'999'999}, {15'000'000'000, 1}};
    for (const timespec& when : cases) {
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        const FileIdentity identity = JpegPicture::Load(file)->identity();
        EXPECT_EQ(identity.modified_s, when.tv_sec);
        EXPECT_EQ(identity.modified_ns, when.tv_nsec);
        // Two loads of the unchanged file must give equal identities.
        EXPECT_EQ(identity, JpegPicture::Load(file)->identity()) << when.tv_sec;
    }
}

TEST(LoadTest, ALargerDrawReadsTheFileAgainOnlyWhileItIsTheSameVersion) {
    const TempDir dir;
    const std::filesystem::path file = dir.path() / "a.jpg";
    const QImage original = jpeg_maker::TestImage(640, 480);
    QImage other = original;
    other.invertPixels();
    const QSize small(80, 60);
    const QSize large(640, 480);

    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool decodes_again;
    };
    // Only the unchanged file is decoded again at the larger size. A rewritten or removed file
    // falls back to enlarging the kept pixels.
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"rewritten", [&] { WriteFile(file, jpeg_maker::Encode(other)); }, false},
        {"removed", [&] { std::filesystem::remove(file); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, jpeg_maker::Encode(original));
        const auto reference = JpegPicture::Load(file);
        (void)reference->Scaled(small);
        const QImage kept_scaled = reference->ScaledFromKept(large);
        const QImage full = JpegPicture::Load(file)->Scaled(large);

        const auto picture = JpegPicture::Load(file);
        // Both pictures keep the same small-fit pixels before the file changes.
        EXPECT_EQ(picture->Scaled(small), reference->Scaled(small));
        c.meanwhile();
        EXPECT_EQ(picture->Scaled(large), c.decodes_again ? full : kept_scaled);
    }
}

TEST(LoadTest, KeepsOnlyTheFitsPixelsAndDrawsAnyOtherSizeAsAFreshDecode) {
    const TempDir dir;
    const std::filesystem::path file = dir.path() / "a.jpg";
    WriteFile(file, jpeg_maker::Encode(jpeg_maker::TestImage(640, 480)));
    const auto picture = JpegPicture::Load(file);
    struct Draw {
        QSize size;
        // The decode itself is still held: at an exact DCT scale it is the resample, and
        // past the largest scale it is all there is.
        bool holds_decode;
    };
    // Larger, smaller, an exact DCT scale (4/8), larger again, and beyond the largest scale.
    const Draw draws[] = {
        {{300, 225}, false}, {{120, 90}, false}, {{320, 240}, true}, {{500, 375}, false}, {{1500, 1125}, true}};
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.size.width());
        // Every size must draw exactly like a fresh load drawn straight at that size.
        EXPECT_EQ(picture->Scaled(draw.size), JpegPicture::Load(file)->Scaled(draw.size));

        const auto drawn_once = JpegPicture::Load(file);
        (void)drawn_once->Scaled(draw.size);
        // TakeDecode hands over what the single draw kept. The resample always has the drawn size,
        // and the raw decode is kept only where holds_decode says so.
        const JpegDecode held = drawn_once->TakeDecode();
        EXPECT_EQ(held.resampled.size(), draw.size);
        EXPECT_EQ(held.image.isNull(), !draw.holds_decode) << held.image.width();
    }
}

TEST(LoadTest, MessageIsUtf8EvenForANameThatIsNot) {
    const TempDir dir;
    // The bytes 0xff 0xfe are not valid UTF-8.
    const std::string message = LoadFailure(dir.path() / "\xff\xfe.jpg");
    ASSERT_FALSE(message.empty());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
    // The decoder reports no error only when the whole message is valid UTF-8.
    EXPECT_FALSE(decoder.hasError()) << message;
}

}  // namespace
