// Bad input through the whole program: each case puts one entry into a folder, the real
// windows scan it through the folder button, start the show and click through to its step.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QStringList>

#include "guards.h"
#include "jpeg_fixtures.h"
#include "jpeg_surgery.h"
#include "read_watch.h"
#include "robust_files.h"
#include "temp_folder.h"
#include "unprivileged.h"
#include "windows/picture_view.h"
#include "windows_driver.h"

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::JpegRecipe;
using fixture::Rgb;
using namespace std::chrono_literals;

namespace {

constexpr Rgb kRed{200, 40, 40};
constexpr Rgb kBlue{30, 60, 210};
// A few hundred MB is what the decoder's own limits allow; more means a limit did not hold.
constexpr long kMaxPeakKiB = 400 * 1024;

enum class Outcome {
    Shown,        // drawn, the show advanced, nothing reported
    LoadFailure,  // area empty, nothing reported, the show stays at that step
    DrawFailure,  // area empty, one report, the show advanced
    Skipped,      // not listed at all
};

struct BadInput {
    const char* name;
    Outcome outcome;
    /// Puts the case's entry into the folder; returns its path.
    std::function<fs::path(const fs::path& folder)> make;
    /// Done to the entry once the start card is up: after the scan, and while the picture
    /// may already be decoded ahead.
    std::function<void(const fs::path& entry)> after_start_card = {};
    /// What a shown picture looks like in the middle.
    Rgb colour = kRed;
    /// Needs a user whom file permissions apply to.
    bool unprivileged = false;
};

std::ostream& operator<<(std::ostream& out, const BadInput& c) {
    return out << c.name;
}

/// JPEG is lossy, and CMYK and gray round once more on the way to RGB.
bool Near(const QColor& c, Rgb want) {
    constexpr int kTolerance = 12;
    return std::abs(c.red() - want.r) <= kTolerance && std::abs(c.green() - want.g) <= kTolerance &&
           std::abs(c.blue() - want.b) <= kTolerance;
}

Bytes Solid(JpegRecipe r = {}) {
    return fixture::MakeJpeg(r);
}

JpegRecipe Progressive() {
    JpegRecipe r;
    r.progressive = true;
    return r;
}

/// A picture whose body outweighs its headers, so cuts and flips land in the body.
Bytes Textured() {
    JpegRecipe r;
    r.width = 160;
    r.height = 120;
    r.textured = true;
    return fixture::MakeJpeg(r);
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes Png() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

Bytes Random(std::size_t size) {
    std::mt19937 engine(7);
    Bytes b(size);
    for (auto& byte : b) byte = static_cast<unsigned char>(engine());
    return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <class Edit>
Bytes Edited(Bytes b, Edit edit) {
    edit(b);
    return b;
}

/// A case entry that is a file named `name` holding `bytes()`.
std::function<fs::path(const fs::path&)> File(std::string name, std::function<Bytes()> bytes) {
    return [name, bytes](const fs::path& folder) { return WriteFile(folder / name, bytes()); };
}

std::function<fs::path(const fs::path&)> Link(std::string name, fs::path target) {
    return [name, target](const fs::path& folder) {
        fs::create_symlink(target, folder / name);
        return folder / name;
    };
}

// Laid out by hand as a table, one case to a line.
// clang-format off
const std::vector<BadInput> kCases = {
    // Not a JPEG at all, or a header that cannot be read.
    {"empty_file", Outcome::DrawFailure, File("empty.jpg", [] { return Bytes{}; })},
    {"start_marker_only", Outcome::LoadFailure, File("soi.jpg", [] { return Bytes{0xFF, 0xD8}; })},
    {"text_file", Outcome::LoadFailure, File("notes.jpg", [] { return Text("Not a picture.\n"); })},
    {"png_file", Outcome::LoadFailure, File("image.jpg", Png)},
    {"random_bytes", Outcome::LoadFailure, File("noise.jpg", [] { return Random(4096); })},
    {"truncated_in_header_tables", Outcome::LoadFailure, File("cut.jpg", [] {
         const Bytes b = Textured();
         return jpeg_kit::Truncated(b, jpeg_kit::First(b, 0xDB).offset + 20);
     })},
    {"frame_length_lies", Outcome::LoadFailure,
     File("sof.jpg", [] { return Edited(Textured(), [](Bytes& b) { jpeg_kit::SetFrameLength(b, 14); }); })},
    {"comment_length_past_end", Outcome::LoadFailure,
     File("com.jpg", [] { return jpeg_kit::WithComment(Textured(), 0xFFFF); })},
    {"zero_height", Outcome::LoadFailure,
     File("flat.jpg", [] { return Edited(Solid(), [](Bytes& b) { jpeg_kit::SetSize(b, 32, 0); }); })},
    {"255_components", Outcome::LoadFailure,
     File("many.jpg", [] { return jpeg_kit::WithComponents(Solid(), 255); })},
    {"precision_12_bits", Outcome::LoadFailure,
     File("deep.jpg", [] { return Edited(Solid(), [](Bytes& b) { jpeg_kit::SetPrecision(b, 12); }); })},
    {"lossless", Outcome::LoadFailure,
     File("lossless.jpg", [] { return Edited(Solid(), [](Bytes& b) { jpeg_kit::SetFrameCode(b, 0xC3); }); })},

    // A sound header over a damaged or missing body.
    {"truncated_after_scan_header", Outcome::DrawFailure, File("cut.jpg", [] {
         const Bytes b = Textured();
         return jpeg_kit::Truncated(b, jpeg_kit::BodyStart(b));
     })},
    {"truncated_at_half", Outcome::DrawFailure, File("cut.jpg", [] {
         const Bytes b = Textured();
         return jpeg_kit::Truncated(b, b.size() / 2);
     })},
    {"truncated_at_99_percent", Outcome::DrawFailure, File("cut.jpg", [] {
         const Bytes b = Textured();
         return jpeg_kit::Truncated(b, b.size() * 99 / 100);
     })},
    {"missing_end_marker", Outcome::DrawFailure, File("cut.jpg", [] {
         const Bytes b = Textured();
         return jpeg_kit::Truncated(b, jpeg_kit::EndMarker(b));
     })},
    {"flipped_body_bits", Outcome::DrawFailure, File("flip.jpg", [] {
         const Bytes b = Textured();
         return jpeg_kit::WithFlippedBody(b, (jpeg_kit::EndMarker(b) - jpeg_kit::BodyStart(b)) / 2, 8);
     })},
    {"huge_baseline_header", Outcome::DrawFailure,
     File("huge.jpg", [] { return Edited(Solid(), [](Bytes& b) { jpeg_kit::SetSize(b, 65500, 65500); }); })},
    {"huge_progressive_header", Outcome::DrawFailure, File("huge.jpg", [] {
         return Edited(Solid(Progressive()), [](Bytes& b) { jpeg_kit::SetSize(b, 65500, 65500); });
     })},
    {"ten_thousand_scans", Outcome::DrawFailure,
     File("scans.jpg", [] { return jpeg_kit::WithScanCount(Solid(Progressive()), 10000); })},
    // Each scan of a big frame is a pass over all its blocks, and arithmetic coding runs on
    // past the end of a tiny body without a warning: only the decoder's limits stop it.
    {"ten_thousand_scans_full_size", Outcome::DrawFailure, File("scans.jpg", [] {
         JpegRecipe r = Progressive();
         r.space = fixture::ColourSpace::Gray;
         r.full_precision_scans = true;
         r.arithmetic = true;
         Bytes b = Solid(r);
         jpeg_kit::SetSize(b, 8192, 8192);
         return jpeg_kit::WithScanCount(b, 10000);
     })},

    // Sound pictures, some in unusual codings or with extra bytes.
    {"trailing_garbage", Outcome::Shown,
     File("tail.jpg", [] { return Concat(Solid(), Text("trailing bytes after the end marker")); })},
    {"two_jpegs_concatenated", Outcome::Shown, File("two.jpg", [] {
         JpegRecipe blue;
         blue.colour = kBlue;
         return Concat(Solid(), Solid(blue));
     })},
    {"cmyk_adobe", Outcome::Shown, File("cmyk.jpg", [] {
         JpegRecipe r;
         r.space = fixture::ColourSpace::Cmyk;
         return Solid(r);
     })},
    {"ycck_adobe", Outcome::Shown, File("ycck.jpg", [] {
         JpegRecipe r;
         r.space = fixture::ColourSpace::Ycck;
         return Solid(r);
     })},
    {"grayscale", Outcome::Shown,
     File("gray.jpg",
          [] {
              JpegRecipe r;
              r.space = fixture::ColourSpace::Gray;
              return Solid(r);
          }),
     {},
     fixture::ExpectedColour({.space = fixture::ColourSpace::Gray})},
    {"arithmetic_progressive_restarts", Outcome::Shown, File("arith.jpg", [] {
         JpegRecipe r = Progressive();
         r.arithmetic = true;
         r.restart_rows = 1;
         return Solid(r);
     })},

    // Entries that are not pictures whatever their name.
    {"fifo", Outcome::Skipped, [](const fs::path& f) { return MakeFifo(f / "fifo.jpg"); }},
    {"socket", Outcome::Skipped, [](const fs::path& f) { return MakeSocket(f / "sock.jpg"); }},
    {"link_to_dev_zero", Outcome::Skipped, Link("zero.jpg", "/dev/zero")},
    {"link_loop", Outcome::Skipped, Link("loop.jpg", "loop.jpg")},
    {"dangling_link", Outcome::Skipped, Link("x.jpg", "missing.jpg")},
    {"directory_named_jpg", Outcome::Skipped,
     [](const fs::path& f) {
         fs::create_directory(f / "f.jpg");
         return f / "f.jpg";
     }},
    {"link_to_picture", Outcome::Shown, [](const fs::path& f) {
         WriteFile(f / "real.png", Solid());
         fs::create_symlink("real.png", f / "link.jpg");
         return f / "link.jpg";
     }},

    // The folder changes between the scan and the picture's step.
    {"deleted_after_scan", Outcome::LoadFailure, File("gone.jpg", [] { return Solid(); }),
     [](const fs::path& p) { fs::remove(p); }},
    {"truncated_to_zero_after_scan", Outcome::DrawFailure, File("zero.jpg", [] { return Solid(); }),
     [](const fs::path& p) { fs::resize_file(p, 0); }},
    {"replaced_by_fifo_after_scan", Outcome::LoadFailure, File("swap.jpg", [] { return Solid(); }),
     [](const fs::path& p) {
         fs::remove(p);
         MakeFifo(p);
     }},
    {"rewritten_after_scan", Outcome::Shown, File("edit.jpg", [] { return Solid(); }),
     [](const fs::path& p) {
         JpegRecipe blue;
         blue.colour = kBlue;
         WriteFile(p, Solid(blue));
     },
     kBlue},
    {"permission_denied", Outcome::LoadFailure,
     [](const fs::path& f) {
         const fs::path p = WriteFile(f / "secret.jpg", Solid());
         fs::permissions(p, fs::perms::none);
         return p;
     },
     {}, kRed, true},

    // Names that are awkward as text but fine as bytes.
    {"name_not_utf8", Outcome::Shown, File("caf\xe9 \xff.jpg", [] { return Solid(); })},
    {"name_255_bytes", Outcome::Shown, File(std::string(251, 'n') + ".jpg", [] { return Solid(); })},
    {"name_with_spaces_quotes_newline", Outcome::Shown,
     File("a b \"q\" 'c'\nd.JPG", [] { return Solid(); })},
};
// clang-format on

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    /// Centre pixel of Image1 as painted now.
    static QColor Centre(WindowsDriver& w) {
        const QImage shot = w.Shot();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }

    static void ExpectEmptyArea(WindowsDriver& w) {
        EXPECT_FALSE(w.Image1().HasPicture());
        EXPECT_EQ(Centre(w), w.WindowColour());
    }

    static void ExpectShown(WindowsDriver& w, Rgb colour) {
        EXPECT_EQ(w.Model().SlidePos, 1);
        EXPECT_TRUE(w.Image1().HasPicture());
        const QColor centre = Centre(w);
        EXPECT_TRUE(Near(centre, colour)) << "centre " << centre.name().toStdString();
        EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
    }

    void Run(const BadInput& c);
};

void BadInputTest::Run(const BadInput& c) {
    TempFolder folder;
    const fs::path entry = c.make(folder.path());
    if (c.outcome == Outcome::Skipped) WriteFile(folder.path() / "good.jpg", Solid());

    ResetPeakResident();
    Watchdog watchdog(5s, c.name);
    WindowsDriver w;
    w.Scan(folder.path());
    if (c.outcome == Outcome::Skipped) {
        EXPECT_EQ(w.ListedNames(), QStringList{QStringLiteral("good.jpg")});
        EXPECT_EQ(w.Model().FileList, std::vector<fs::path>{folder.path() / "good.jpg"});
        w.Start();
        w.ClickImage1();
        ExpectShown(w, kRed);
        return;
    }
    ASSERT_EQ(w.Model().FileList, std::vector<fs::path>{entry});
    EXPECT_EQ(w.ListedNames(), QStringList{QString::fromUtf8(entry.filename().native())});
    std::optional<ReadWatch> watch;
    if (c.after_start_card) watch.emplace(entry);
    w.Start();
    ASSERT_EQ(w.Model().SlidePos, 0) << "the start card";
    if (c.after_start_card) {
        // Usually the picture is read ahead while the start card is up; changing the file only
        // after that read makes the change meet a decode of the old version.
        watch->WaitForRead(2s);
        c.after_start_card(entry);
    }
    w.ClickImage1();
    switch (c.outcome) {
    case Outcome::Shown:
        ExpectShown(w, c.colour);
        break;
    case Outcome::LoadFailure:
        EXPECT_EQ(w.Model().SlidePos, 0) << "a failed load holds the step";
        ExpectEmptyArea(w);
        // The next click tries the same picture again, with the same result.
        w.ClickImage1();
        EXPECT_EQ(w.Model().SlidePos, 0);
        ExpectEmptyArea(w);
        EXPECT_TRUE(w.Reports().isEmpty()) << w.Reports().join(u'\n').toStdString();
        break;
    case Outcome::DrawFailure:
        EXPECT_EQ(w.Model().SlidePos, 1) << "a failed draw comes after the step";
        ExpectEmptyArea(w);
        EXPECT_EQ(w.Reports().size(), 1) << w.Reports().join(u'\n').toStdString();
        break;
    case Outcome::Skipped:
        break;
    }
    const long peak = PeakResidentKiB();
    RecordProperty("peak_resident_kib", static_cast<int>(peak));
    EXPECT_LT(peak, kMaxPeakKiB);
}

TEST_P(BadInputTest, TakesItsOutcome) {
    const BadInput& c = GetParam();
    if (c.unprivileged && ::geteuid() == 0) {
        const UnprivilegedRun run = RerunAsNobody();
        if (!run.ran) GTEST_SKIP() << "root reads every file and cannot become nobody here:\n" << run.output;
        EXPECT_TRUE(run.passed) << run.output;
        return;
    }
    Run(c);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
