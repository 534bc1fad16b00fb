/*
 * Tests ThumbnailCache's store and lookup through a fresh cache_kit::Home in each test.
 * Parameterised round trips check which size folder a box lands in, the file and folder modes, the
 * PNG format and its Thumb:: keys. Other tests cover boxes no folder covers, sizes that Store
 * refuses and entries written by other programs. Stale, edited and damaged entries must be missed
 * and then replaced. Failure records in the program's own fail subfolder, and paths that are not
 * regular readable files, are checked last. Expectations compare Lookup's State against Found,
 * Missing or KnownToFail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/jpeg_picture.h"
#include "picture/picture_error.h"
#include "picture/thumbnail_cache.h"
#include "picture/thumbnail_names.h"
#include "thumbnail_cache_kit.h"

namespace {

namespace fs = std::filesystem;
using cache_kit::Bytes;
using cache_kit::Keys;
using State = CachedThumbnail::State;

// The overview's tile at the designed size, and on a screen of two device pixels to one.
const QSize kTile(132, 80);
// A 960x640 picture fitted into this box is 240x160, and the round trip still expects it in large
// at 256x170.
const QSize kTileX2(264, 160);
const QSize kPicture(960, 640);

// Returns an empty string when the image has no text under that key, so a missing key compares as
// "".
[[nodiscard]] std::string Text(const QImage& image, const char* key) {
    return image.text(QString::fromLatin1(key)).toStdString();
}

/// Makes (and stores) the picture's thumbnail for `box` as the overview will.
[[nodiscard]] QImage MakeFor(const ThumbnailCache& cache, const fs::path& path, QSize box) {
    const auto picture = JpegPicture::Load(path);
    return MakeCachedThumbnail(cache, path, *picture, box);
}

/// Moves the file's modification time a minute on, as an edit would.
void Touch(const fs::path& path) {
    // The access time keeps its seconds and the modification time moves 60 seconds on; both lose
    // their sub-second parts, as utimes is given 0 microseconds.
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const struct timeval times[2] = {{status.st_atim.tv_sec, 0}, {status.st_mtim.tv_sec + 60, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// picture is the written picture's size, box the requested size, folder the size folder expected
// and stored the entry's expected size.
struct RoundTrip {
    const char* name;
    QSize picture;
    QSize box;
    const char* folder;
    QSize stored;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

class ThumbnailCacheRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The lookup must miss before the make, so the entry checked afterwards can only have come from
// MakeFor.
TEST_P(ThumbnailCacheRoundTrip, StoredThenFound) {
    const RoundTrip& c = GetParam();
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, c.picture);
    const ThumbnailCache cache = home.cache();

    EXPECT_EQ(cache.Lookup(path, c.box).state, State::Missing);
    const QImage made = MakeFor(cache, path, c.box);
    ASSERT_EQ(made.size(), c.stored);

    const fs::path entry = home.EntryOf(path, c.folder);
    EXPECT_EQ(cache_kit::Names(home.root() / c.folder), std::vector<std::string>{entry.filename().string()})
        << "only the entry, no temporary file";
    EXPECT_EQ(cache_kit::Mode(entry), 0600u);
    // The cache home, the thumbnail root and the size folder must each be 0700.
    for (const fs::path& dir : {home.root().parent_path(), home.root(), home.root() / c.folder}) {
        EXPECT_EQ(cache_kit::Mode(dir), 0700u) << dir;
    }

    // 8-bit RGBA with the keys every program checks, and the picture's own size.
    QImageReader reader(QString::fromStdString(entry.string()));
    EXPECT_EQ(reader.format(), "png");
    const QImage png = reader.read();
    // The PNG is read back as ARGB32, 8 bits a channel with alpha.
    EXPECT_EQ(png.format(), QImage::Format_ARGB32);
    const Keys keys = cache_kit::KeysOf(path);
    EXPECT_EQ(Text(png, "Thumb::URI"), keys.at("Thumb::URI"));
    EXPECT_EQ(Text(png, "Thumb::MTime"), keys.at("Thumb::MTime"));
    EXPECT_EQ(Text(png, "Thumb::Size"), keys.at("Thumb::Size"));
    EXPECT_EQ(Text(png, "Thumb::Image::Width"), std::to_string(c.picture.width()));
    EXPECT_EQ(Text(png, "Thumb::Image::Height"), std::to_string(c.picture.height()));

    const CachedThumbnail found = cache.Lookup(path, c.box);
    ASSERT_EQ(found.state, State::Found);
    EXPECT_EQ(found.picture_size, c.picture);
    // A found thumbnail comes back as RGB32, and it must equal the made image pixel for pixel.
    EXPECT_EQ(found.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(found.image, made) << "PNG keeps every pixel";
}

// 960x640 in large gives 256x170, a 640x960 portrait gives 170x256, and in x-large 640*512/960 =
// 341.3 gives 512x341. The 200x150 picture under a 400x300 box is kept at 200x150 and so stays in
// large.
INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailCacheRoundTrip,
                         testing::Values(RoundTrip{"Tile", kPicture, kTile, "large", QSize(256, 170)},
                                         RoundTrip{"TileOnADenseScreen", kPicture, kTileX2, "large", QSize(256, 170)},
                                         RoundTrip{"Portrait", QSize(640, 960), kTile, "large", QSize(170, 256)},
                                         RoundTrip{"BoxOver256", kPicture, QSize(300, 200), "x-large",
                                                   QSize(512, 341)},
                                         RoundTrip{"SmallPictureNeverEnlarged", QSize(200, 150), QSize(400, 300),
                                                   "large", QSize(200, 150)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThumbnailCache, ABoxNoSizeCoversIsMadeButNotStored) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    const ThumbnailCache cache = home.cache();

    // 960x640 fitted to 600x600 is 600x400, wider than x-large's 512. It is returned but not
    // stored, and the thumbnail root is never created.
    EXPECT_EQ(MakeFor(cache, path, QSize(600, 600)).size(), QSize(600, 400));
    EXPECT_FALSE(fs::exists(home.root()));
    EXPECT_EQ(cache.Lookup(path, QSize(600, 600)).state, State::Missing);
}

TEST(ThumbnailCache, StoreTakesOnlyTheCacheSizes) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    const auto picture = JpegPicture::Load(path);
    const ThumbnailCache cache = home.cache();

    // 120x80 is not a size folder's size, so Store refuses it; 256x170 below is accepted.
    EXPECT_FALSE(cache.Store(path, picture->identity(), kPicture, picture->Scaled(QSize(120, 80))));
    EXPECT_FALSE(cache.Store(path, FileIdentity{}, kPicture, picture->Scaled(QSize(256, 170))))
        << "a picture from no file";
    // Neither refused store may create the thumbnail root.
    EXPECT_FALSE(fs::exists(home.root()));
    EXPECT_TRUE(cache.Store(path, picture->identity(), kPicture, picture->Scaled(QSize(256, 170))));
}

// Another program's thumbnails: the smaller normal size serves a box it covers, and an entry
// with only the two keys it must have is as good as ours.
TEST(ThumbnailCache, ReadsWhatOtherProgramsWroteWhenItCovers) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    Keys keys = cache_kit::KeysOf(path);
    keys.erase("Thumb::Size");
    fs::create_directories(home.root() / "normal");
    // The entry carries only URI and MTime and sits in normal at 128x85, as another program might
    // leave it.
    cache_kit::WriteBytes(home.EntryOf(path, "normal"), cache_kit::EntryPng(QSize(128, 85), keys));
    const ThumbnailCache cache = home.cache();

    const CachedThumbnail found = cache.Lookup(path, kTile);
    ASSERT_EQ(found.state, State::Found);
    EXPECT_EQ(found.image.size(), QSize(128, 85));
    EXPECT_EQ(found.picture_size, QSize(128, 85)) << "no size recorded: the thumbnail's own shape";
    // kTile fitted to the picture is 120x80, which 128 covers; kTileX2 needs 240x160.
    EXPECT_EQ(cache.Lookup(path, kTileX2).state, State::Missing) << "128 pixels would be enlarged";
}

struct StaleCase {
    const char* name;
    void (*edit)(Keys&);
    bool used;
};

// Only an entry of this file as it is now is used; the size is checked only when recorded.
TEST(ThumbnailCache, StaleEntriesAreNotUsed) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    fs::create_directories(home.root() / "large");
    const ThumbnailCache cache = home.cache();
    // Each case edits the keys of a current entry. Only a dropped size still counts; a changed or
    // missing URI or mtime, a size a byte off or a non-numeric value misses. The URI is compared
    // as written, so %2D in place of the path's first '-' misses too.
    const StaleCase cases[] = {
        {"current", [](Keys&) {}, true},
        {"no size", [](Keys& k) { k.erase("Thumb::Size"); }, true},
        {"another URI", [](Keys& k) { k["Thumb::URI"] = FileUri("/elsewhere/a.jpg"); }, false},
        {"URI encoded otherwise", [](Keys& k) { k["Thumb::URI"].replace(k["Thumb::URI"].find('-'), 1, "%2D"); },
         false},
        {"no URI", [](Keys& k) { k.erase("Thumb::URI"); }, false},
        {"mtime a second on", [](Keys& k) { k["Thumb::MTime"] = std::to_string(std::stoll(k["Thumb::MTime"]) + 1); },
         false},
        {"mtime a second back",
         [](Keys& k) { k["Thumb::MTime"] = std::to_string(std::stoll(k["Thumb::MTime"]) - 1); }, false},
        {"no mtime", [](Keys& k) { k.erase("Thumb::MTime"); }, false},
        {"mtime not a number", [](Keys& k) { k["Thumb::MTime"] = "yesterday"; }, false},
        {"size a byte more", [](Keys& k) { k["Thumb::Size"] = std::to_string(std::stoll(k["Thumb::Size"]) + 1); },
         false},
        {"size not a number", [](Keys& k) { k["Thumb::Size"] = "big"; }, false},
    };
    // Every case writes over the same entry, so each lookup sees only that case's keys.
    for (const StaleCase& c : cases) {
        Keys keys = cache_kit::KeysOf(path);
        c.edit(keys);
        cache_kit::WriteBytes(home.EntryOf(path, "large"), cache_kit::EntryPng(QSize(256, 170), keys));
        EXPECT_EQ(cache.Lookup(path, kTile).state, c.used ? State::Found : State::Missing) << c.name;
    }
}

TEST(ThumbnailCache, AnEditedPictureIsThumbnailedAgainAndItsEntryReplaced) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    const ThumbnailCache cache = home.cache();
    ASSERT_FALSE(MakeFor(cache, path, kTile).isNull());

    // Touch moves the mtime on by 60 seconds, so the stored Thumb::MTime no longer matches.
    Touch(path);
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Missing);
    ASSERT_FALSE(MakeFor(cache, path, kTile).isNull());
    // The second make rewrote the entry with the new mtime instead of leaving the old one.
    EXPECT_EQ(Text(QImage(QString::fromStdString(home.EntryOf(path, "large").string())), "Thumb::MTime"),
              cache_kit::KeysOf(path).at("Thumb::MTime"));
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Found);

    // Same time, other content of another length: the size tells.
    const struct stat before = [&] {
        struct stat s {};
        ::stat(path.c_str(), &s);
        return s;
    }();
    cache_kit::WritePicture(path, QSize(900, 600));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Missing);
}

// replaced is false only for the Directory case, whose entry path a store cannot write over.
struct DamageCase {
    const char* name;
    /// Puts the damaged entry at `entry`; `sound` is a current entry's bytes, made with `keys`.
    void (*make)(const fs::path& entry, const Bytes& sound, const Keys& keys);
    /// A store puts a sound entry in its place.
    bool replaced = true;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class ThumbnailCacheDamage : public testing::TestWithParam<DamageCase> {};

// Whatever lies at the entry's name, a lookup misses, at once, and the next store mends it.
TEST_P(ThumbnailCacheDamage, IsIgnoredThenReplaced) {
    // Each damage must be missed within 2 seconds, without losing the picture's identity, and then
    // mended by one store.
    const DamageCase& c = GetParam();
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    const fs::path entry = home.EntryOf(path, "large");
    fs::create_directories(entry.parent_path());
    const Keys keys = cache_kit::KeysOf(path);
    c.make(entry, cache_kit::EntryPng(QSize(256, 170), keys), keys);
    const ThumbnailCache cache = home.cache();

    const auto start = std::chrono::steady_clock::now();
    const CachedThumbnail found = cache.Lookup(path, kTile);
    EXPECT_EQ(found.state, State::Missing);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "never a hang";
    ASSERT_TRUE(found.picture.has_value()) << "the picture itself is sound";

    EXPECT_EQ(cache_kit::StoreThumbnailOf(cache, path, kTile), c.replaced);
    EXPECT_EQ(cache.Lookup(path, kTile).state, c.replaced ? State::Found : State::Missing);
}

// The cases cover an empty file, a JPEG, half a PNG, a PNG short its last 12 bytes (the length of
// a closing IEND chunk), 64 flipped bytes mid-body and a header claiming 100000x100000, which is
// 4e10 bytes at 4 a pixel. The rest are a 600x400 image in a 256 folder, a 5 MiB extra chunk, a
// fifo, a link to /dev/zero and a directory.
INSTANTIATE_TEST_SUITE_P(
    Entries, ThumbnailCacheDamage,
    testing::Values(DamageCase{"ZeroBytes",
                               [](const fs::path& e, const Bytes&, const Keys&) { cache_kit::WriteBytes(e, {}); }},
                    DamageCase{"NotAPng",
                               [](const fs::path& e, const Bytes&, const Keys&) {
                                   cache_kit::WriteBytes(e, jpeg_maker::Encode(jpeg_maker::TestImage(256, 170)));
                               }},
                    DamageCase{"CutInHalf",
                               [](const fs::path& e, const Bytes& sound, const Keys&) {
                                   cache_kit::WriteBytes(e, Bytes(sound.begin(), sound.begin() + sound.size() / 2));
                               }},
                    DamageCase{"CutBeforeItsEnd",
                               [](const fs::path& e, const Bytes& sound, const Keys&) {
                                   cache_kit::WriteBytes(e, Bytes(sound.begin(), sound.end() - 12));
                               }},
                    DamageCase{"BodyDamaged",
                               [](const fs::path& e, const Bytes& sound, const Keys&) {
                                   Bytes bytes = sound;
                                   for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
                                       bytes[i] ^= 0xff;
                                   cache_kit::WriteBytes(e, bytes);
                               }},
                    DamageCase{"HeaderClaims100000Squared",
                               [](const fs::path& e, const Bytes&, const Keys&) {
                                   cache_kit::WriteBytes(e, cache_kit::PngClaiming(100000, 100000));
                               }},
                    DamageCase{"LargerThanItsFolder",
                               [](const fs::path& e, const Bytes&, const Keys& keys) {
                                   cache_kit::WriteBytes(e, cache_kit::EntryPng(QSize(600, 400), keys));
                               }},
                    DamageCase{"ManyMegabytes",
                               [](const fs::path& e, const Bytes& sound, const Keys&) {
                                   // 5 << 20 is 5,242,880 bytes.
                                   Bytes filler(std::size_t{5} << 20);
                                   for (std::size_t i = 0; i < filler.size(); ++i)
                                       filler[i] = static_cast<unsigned char>(i * 7919);
                                   cache_kit::WriteBytes(
                                       e, cache_kit::WithChunkBeforeEnd(sound, cache_kit::PngChunk("prVt", filler)));
                               }},
                    DamageCase{"Fifo", [](const fs::path& e, const Bytes&,
                                          const Keys&) { ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0); }},
                    DamageCase{"LinkToDevZero", [](const fs::path& e, const Bytes&,
                                                   const Keys&) { fs::create_symlink("/dev/zero", e); }},
                    DamageCase{"Directory",
                               [](const fs::path& e, const Bytes&, const Keys&) { fs::create_directory(e); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture whose decode fails is recorded under this program's own name; the record holds
// for that version of the file only.
TEST(ThumbnailCacheFailures, AFailedPictureIsKnownToFailUntilItChanges) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(kPicture.width(), kPicture.height()));
    // Half a JPEG still loads but fails to decode, so making it records a failure.
    cache_kit::WriteBytes(path, jpeg_kit::Truncated(jpeg, jpeg.size() / 2));
    const ThumbnailCache cache = home.cache();

    EXPECT_TRUE(MakeFor(cache, path, kTile).isNull());
    const fs::path folder = home.FailureFolder();
    ASSERT_FALSE(folder.empty());
    // rfind at position 0 tests that the folder name starts with this program's prefix.
    EXPECT_EQ(folder.filename().string().rfind("sorimbel-", 0), 0u) << folder;
    const fs::path entry = folder / ThumbnailFileName(FileUri(path));
    EXPECT_EQ(cache_kit::Names(folder), std::vector<std::string>{entry.filename().string()});
    EXPECT_EQ(cache_kit::Mode(entry), 0600u);
    EXPECT_EQ(cache_kit::Mode(folder), 0700u);
    EXPECT_EQ(cache_kit::Mode(folder.parent_path()), 0700u);
    const QImage record(QString::fromStdString(entry.string()));
    const Keys keys = cache_kit::KeysOf(path);
    EXPECT_EQ(Text(record, "Thumb::URI"), keys.at("Thumb::URI"));
    EXPECT_EQ(Text(record, "Thumb::MTime"), keys.at("Thumb::MTime"));
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::KnownToFail);
    // The failure is recorded without any thumbnail being stored.
    EXPECT_FALSE(fs::exists(home.root() / "large")) << "no thumbnail stored";

    cache_kit::WriteBytes(path, jpeg);
    // The full JPEG plus a new mtime make the old record stale, so the lookup misses and the next
    // make succeeds.
    Touch(path);
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Missing);
    EXPECT_FALSE(MakeFor(cache, path, kTile).isNull());
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Found) << "a thumbnail comes before an old failure";
}

TEST(ThumbnailCacheFailures, APictureThatWillNotLoadIsRecordedFromTheLookup) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WriteBytes(path, {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});
    const ThumbnailCache cache = home.cache();

    // The file opens as a regular file, so the lookup gives its identity even though Load will
    // throw.
    const CachedThumbnail lookup = cache.Lookup(path, kTile);
    ASSERT_TRUE(lookup.picture.has_value());
    EXPECT_THROW((void)JpegPicture::Load(path), PictureError);
    EXPECT_TRUE(cache.StoreFailure(path, *lookup.picture));
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::KnownToFail);

    // An empty file loads, and its thumbnail fails.
    const fs::path empty = home.pictures() / "empty.jpg";
    cache_kit::WriteBytes(empty, {});
    // MakeFor records the empty file's failure itself, with no StoreFailure call here.
    EXPECT_TRUE(MakeFor(cache, empty, kTile).isNull());
    EXPECT_EQ(cache.Lookup(empty, kTile).state, State::KnownToFail);
}

// Another program's failures are its own; a stale one of ours no longer holds.
TEST(ThumbnailCacheFailures, OnlyOurCurrentRecordsCount) {
    const cache_kit::Home home;
    const fs::path path = home.pictures() / "a.jpg";
    cache_kit::WritePicture(path, kPicture);
    const ThumbnailCache cache = home.cache();
    const CachedThumbnail lookup = cache.Lookup(path, kTile);
    ASSERT_TRUE(cache.StoreFailure(path, *lookup.picture));
    const fs::path ours = home.FailureFolder() / ThumbnailFileName(FileUri(path));
    const Bytes record = cache_kit::ReadBytes(ours);

    // A record moved to another program's subfolder of fail is not read as ours.
    fs::create_directories(home.root() / "fail" / "gnome-thumbnail-factory");
    fs::rename(ours, home.root() / "fail" / "gnome-thumbnail-factory" / ours.filename());
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Missing);

    cache_kit::WriteBytes(ours, record);
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::KnownToFail);
    // Touching the file makes the restored record stale.
    Touch(path);
    EXPECT_EQ(cache.Lookup(path, kTile).state, State::Missing);
}

// Only a picture that opens as a regular file for reading is looked up or given an entry.
TEST(ThumbnailCache, WhatIsNotAReadablePictureIsNotLookedUp) {
    const cache_kit::Home home;
    const fs::path fifo = home.pictures() / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(home.pictures() / "folder.jpg");
    const ThumbnailCache cache = home.cache();
    // A fifo with no writer, a directory and a missing path must each miss without giving a
    // picture identity.
    for (const fs::path& path : {fifo, home.pictures() / "folder.jpg", home.pictures() / "missing.jpg"}) {
        const CachedThumbnail found = cache.Lookup(path, kTile);
        EXPECT_EQ(found.state, State::Missing) << path;
        EXPECT_FALSE(found.picture.has_value()) << path;
    }
}

}  // namespace
