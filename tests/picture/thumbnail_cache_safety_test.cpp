/*
 * Checks that the thumbnail cache writes only into folders that belong to this user alone and
 * never into the picture folder. FillPictureFolder lays out two good JPEGs, a half-length JPEG and
 * a text file. UseTheCache runs lookups, makes at two sizes and records failures over that folder.
 * A Snapshot is taken before and after and compared. ExpectNotWritten fills every cache folder,
 * spoils the cache one way per case, then expects every store to return false, the cache to stay
 * unchanged and what is still readable to be read. Privilege drops and file-size limits run
 * through cache_kit::RunUnprivileged or RunInChild, whose integer result names the step that
 * failed.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jpeg_maker.h"
#include "jpeg_surgery.h"
#include "picture/jpeg_picture.h"
#include "picture/thumbnail_cache.h"
#include "picture/thumbnail_names.h"
#include "thumbnail_cache_kit.h"

namespace {

namespace fs = std::filesystem;
using cache_kit::Bytes;
using cache_kit::Made;
using State = CachedThumbnail::State;

// kTile's box is served by the "large" folder and kOver256's by "x-large": the round-trip test
// expects a 960x640 picture stored as 256x170 and 512x341 for these boxes.
const QSize kTile(132, 80);
const QSize kOver256(300, 200);
const QSize kPicture(960, 640);

// Dereferences the Load result without a check, so the path must hold something JpegPicture::Load
// accepts; the thumbnail is made and, where the cache allows, stored.
[[nodiscard]] QImage MakeFor(const ThumbnailCache& cache, const fs::path& path, QSize box) {
    const auto picture = JpegPicture::Load(path);
    return MakeCachedThumbnail(cache, path, *picture, box);
}

void FillPictureFolder(const fs::path& folder) {
    cache_kit::WritePicture(folder / "a.jpg", kPicture);
    cache_kit::WritePicture(folder / "b.jpg", QSize(640, 960));
    const Bytes jpeg = jpeg_maker::Encode(jpeg_maker::TestImage(400, 300));
    // The JPEG is cut to half its length, so Load accepts it but making its thumbnail fails and a
    // failure is recorded. a.txt is never handed to the cache and only has to survive in the
    // snapshot.
    cache_kit::WriteBytes(folder / "damaged.jpg", jpeg_kit::Truncated(jpeg, jpeg.size() / 2));
    cache_kit::WriteBytes(folder / "a.txt", {'n', 'o', 't', 'e'});
}

/// Everything the cache does for the folder FillPictureFolder made: lookups, thumbnails made
/// and stored at both sizes, failures recorded.
void UseTheCache(const ThumbnailCache& cache, const fs::path& folder) {
    // Each picture goes through a lookup, a make into large and a make into x-large. It then gets
    // a failure record, so every kind of write the cache can do is attempted against this folder.
    for (const char* name : {"a.jpg", "b.jpg", "damaged.jpg"}) {
        const fs::path path = folder / name;
        (void)cache.Lookup(path, kTile);
        (void)MakeFor(cache, path, kTile);
        (void)MakeFor(cache, path, kOver256);
        const CachedThumbnail again = cache.Lookup(path, kTile);
        // picture holds the file's identity whenever the lookup could open it; it is passed
        // straight to StoreFailure.
        if (again.picture) (void)cache.StoreFailure(path, *again.picture);
    }
}

// Uses the ordinary per-test cache, so everything written must land under home.root() and none of
// it in home.pictures().
TEST(ThumbnailCacheSafety, ThePictureFolderIsLeftAsItWas) {
    const cache_kit::Home home;
    FillPictureFolder(home.pictures());
    const std::vector<std::string> before = cache_kit::Snapshot(home.pictures());

    UseTheCache(home.cache(), home.pictures());
    EXPECT_EQ(cache_kit::Snapshot(home.pictures()), before);
    // Exactly these three names means the tile make reached large, the over-256 make reached
    // x-large and StoreFailure reached fail, with nothing else beside them.
    EXPECT_EQ(cache_kit::Names(home.root()), (std::vector<std::string>{"fail", "large", "x-large"}));
}

// pictures is the folder to fill; cache_home is the value given to XDG_CACHE_HOME.
struct Layout {
    fs::path pictures;
    fs::path cache_home;
};

struct EntangledCase {
    const char* name;
    /// Makes the picture folder and says where XDG_CACHE_HOME points, in `dir`.
    Layout (*make)(const fs::path& dir);
};

// A cache that is the picture folder, or would be made in it, and a picture folder inside the
// cache: nothing is written there, and the thumbnails are still made.
TEST(ThumbnailCacheSafety, ACacheEntangledWithThePictureFolderIsNotWritten) {
    // In every case the cache root overlaps the picture folder. It is the same folder, holds it,
    // is reached through a link to it, is that folder, or has it as a size folder. In the last two
    // the picture folder is c/thumbnails and c/thumbnails/large.
    const EntangledCase cases[] = {
        {"the cache home is the folder",
         [](const fs::path& d) {
             return Layout{d / "p", d / "p"};
         }},
        {"the cache home is to be made in it",
         [](const fs::path& d) {
             return Layout{d / "p", d / "p" / "cache"};
         }},
        {"the cache home links to it",
         [](const fs::path& d) {
             fs::create_directory_symlink(d / "p", d / "link");
             return Layout{d / "p", d / "link"};
         }},
        {"the folder is the cache",
         [](const fs::path& d) {
             return Layout{d / "c" / "thumbnails", d / "c"};
         }},
        {"the folder is in the cache",
         [](const fs::path& d) {
             return Layout{d / "c" / "thumbnails" / "large", d / "c"};
         }},
    };
    for (const EntangledCase& c : cases) {
        const TempDir dir;
        const Layout layout = c.make(dir.path());
        fs::create_directories(layout.pictures);
        FillPictureFolder(layout.pictures);
        const cache_kit::ScopedEnv cache_home("XDG_CACHE_HOME", layout.cache_home.string());
        const std::vector<std::string> before = cache_kit::Snapshot(layout.pictures);
        const ThumbnailCache cache = ThumbnailCache::ForUser();
        const fs::path a = layout.pictures / "a.jpg";

        EXPECT_FALSE(cache_kit::StoreThumbnailOf(cache, a, kTile)) << c.name;
        EXPECT_FALSE(cache_kit::StoreThumbnailOf(cache, a, kOver256)) << c.name;
        EXPECT_FALSE(cache.StoreFailure(a, JpegPicture::Load(a)->identity())) << c.name;
        // Refused stores must not stop the make: 960x640 fitted to 256 wide is 256x170.7, returned
        // as 256x170.
        EXPECT_EQ(MakeFor(cache, a, kTile).size(), QSize(256, 170)) << c.name;
        UseTheCache(cache, layout.pictures);
        EXPECT_EQ(cache_kit::Snapshot(layout.pictures), before) << c.name;
    }
}

struct UnwritableCase {
    const char* name;
    /// Spoils the cache at `root`, whose folders all hold an entry.
    void (*spoil)(const fs::path& root);
    /// a's entry is still found through what is left.
    bool still_found;
};

constexpr const char* kFolders[] = {"large", "x-large", "fail"};

// For root/large this renames it to root/large-aside and puts a directory link at root/large. The
// entries stay readable through the link, but the path itself is now a link.
void MoveAside(const fs::path& dir) {
    const fs::path aside = dir.parent_path() / (dir.filename().string() + "-aside");
    fs::rename(dir, aside);
    fs::create_directory_symlink(aside, dir);
}

/// A cache whose folders hold entries, spoiled: no store lands and nothing in it changes.
void ExpectNotWritten(const UnwritableCase& c) {
    const cache_kit::Home home;
    const fs::path a = home.pictures() / "a.jpg";
    const fs::path b = home.pictures() / "b.jpg";
    cache_kit::WritePicture(a, kPicture);
    cache_kit::WritePicture(b, kPicture);
    const ThumbnailCache cache = home.cache();
    ASSERT_TRUE(cache_kit::StoreThumbnailOf(cache, a, kTile));
    ASSERT_TRUE(cache_kit::StoreThumbnailOf(cache, a, kOver256));
    // c.jpg does not exist; the record is filed under its name with a's identity, which is only
    // there to fill the fail folder.
    ASSERT_TRUE(cache.StoreFailure(home.pictures() / "c.jpg", JpegPicture::Load(a)->identity()));
    c.spoil(home.root());
    // Taken after spoiling, so only writes made by the stores below can change it.
    const std::vector<std::string> before = cache_kit::Snapshot(home.path() / "cache");

    EXPECT_FALSE(cache_kit::StoreThumbnailOf(cache, b, kTile)) << c.name;
    EXPECT_FALSE(cache_kit::StoreThumbnailOf(cache, b, kOver256)) << c.name;
    EXPECT_FALSE(cache_kit::StoreThumbnailOf(cache, a, kTile)) << c.name;
    EXPECT_FALSE(cache.StoreFailure(b, JpegPicture::Load(b)->identity())) << c.name;
    EXPECT_EQ(cache_kit::Snapshot(home.path() / "cache"), before) << c.name;
    // Only the case that turns the size folders into files leaves nothing to read a's entry from.
    EXPECT_EQ(cache.Lookup(a, kTile).state, c.still_found ? State::Found : State::Missing) << c.name;
    EXPECT_EQ(cache.Lookup(b, kTile).state, State::Missing) << c.name;
}

// The cache only saves time: one that is not this user's alone is left as it is, a store
// into it gives up quietly, and what can be read of it still is.
TEST(ThumbnailCacheSafety, ACacheThatIsNotOursAloneIsNotWritten) {
    // Each case breaks one condition: a linked root, linked size folders, a root anyone may write,
    // size folders their group may write, or size folders that are plain files.
    const UnwritableCase cases[] = {
        {"root is a link", [](const fs::path& r) { MoveAside(r); }, true},
        {"size folders are links",
         [](const fs::path& r) {
             for (const char* f : kFolders) MoveAside(r / f);
         },
         true},
        {"root writable by all", [](const fs::path& r) { fs::permissions(r, fs::perms(0777)); }, true},
        {"size folders writable by their group",
         [](const fs::path& r) {
             for (const char* f : kFolders) fs::permissions(r / f, fs::perms(0770));
         },
         true},
        {"size folders are files",
         [](const fs::path& r) {
             for (const char* f : kFolders) {
                 fs::remove_all(r / f);
                 // An empty regular file takes each folder's name, so no entry under it can be
                 // found.
                 cache_kit::WriteBytes(r / f, {});
             }
         },
         false},
    };
    for (const UnwritableCase& c : cases) {
        ExpectNotWritten(c);
    }
}

TEST(ThumbnailCacheSafety, ACacheOwnedBySomeoneElseIsNotWritten) {
    // chown to another owner needs root; 65534 is the uid the read-only test's skip message calls
    // nobody.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to someone else";
    }
    ExpectNotWritten(
        {"root owned by nobody", [](const fs::path& r) { ASSERT_EQ(::chown(r.c_str(), 65534, 65534), 0); }, true});
}

// Read-only for the user who runs it (as root, nobody in a child, in nobody's own cache):
// stores fail, lookups work.
TEST(ThumbnailCacheSafety, AReadOnlyCacheIsReadAndNotWritten) {
    const cache_kit::Home home;
    const fs::path a = home.pictures() / "a.jpg";
    const fs::path b = home.pictures() / "b.jpg";
    cache_kit::WritePicture(a, kPicture);
    cache_kit::WritePicture(b, kPicture);
    ASSERT_TRUE(cache_kit::StoreThumbnailOf(home.cache(), a, kTile));
    const Made made_a = cache_kit::MakeForCache(a, kTile);
    const Made made_b = cache_kit::MakeForCache(b, kTile);
    // Run as root, the child runs as 65534, so the cache home, root, large and a's entry are
    // handed to that uid. The home, picture folder and pictures are opened for others to read, so
    // the child can still look pictures up.
    if (::geteuid() == 0) {
        for (const fs::path& p :
             {home.root().parent_path(), home.root(), home.root() / "large", home.EntryOf(a, "large")}) {
            ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0) << p;
        }
        fs::permissions(home.path(), fs::perms(0755));
        fs::permissions(home.pictures(), fs::perms(0755));
        fs::permissions(a, fs::perms(0644));
        fs::permissions(b, fs::perms(0644));
    }
    // Mode 0500 takes write permission from the owner, which is the user the child runs as, on
    // both the root and large.
    fs::permissions(home.root() / "large", fs::perms(0500));
    fs::permissions(home.root(), fs::perms(0500));
    const std::vector<std::string> before = cache_kit::Snapshot(home.path() / "cache");

    const int rc = cache_kit::RunUnprivileged([&] {
        // access says writable despite mode 0500, so the mode cannot stop this user; 78 makes the
        // test skip rather than fail.
        if (::access(home.root().c_str(), W_OK) == 0) return 78;
        const ThumbnailCache cache = ThumbnailCache::ForUser();
        if (cache_kit::Store(cache, made_b)) return 1;
        if (cache_kit::Store(cache, made_a)) return 2;
        if (cache.StoreFailure(b, made_b.version)) return 3;
        if (cache.Lookup(a, kTile).state != State::Found) return 4;
        if (cache.Lookup(b, kTile).state != State::Missing) return 5;
        return 0;
    });
    EXPECT_EQ(cache_kit::Snapshot(home.path() / "cache"), before);
    // Write permission is given back before either skip can return.
    fs::permissions(home.root(), fs::perms(0700));
    fs::permissions(home.root() / "large", fs::perms(0700));
    if (rc == 77) GTEST_SKIP() << "cannot drop root privileges to nobody (65534) here";
    if (rc == 78) GTEST_SKIP() << "this user writes the folder despite its mode (capabilities)";
    EXPECT_EQ(rc, 0) << "1-3: a store succeeded, 4: the entry was not found, 5: another was";
}

// A full disk (here the file size limit) cuts the write short: no new entry, no temporary
// file, and the entry that was there is still whole.
TEST(ThumbnailCacheSafety, AWriteCutShortLeavesNothingBehind) {
    const cache_kit::Home home;
    const fs::path a = home.pictures() / "a.jpg";
    const fs::path b = home.pictures() / "b.jpg";
    cache_kit::WritePicture(a, kPicture);
    cache_kit::WritePicture(b, kPicture);
    ASSERT_TRUE(cache_kit::StoreThumbnailOf(home.cache(), a, kTile));
    const std::vector<std::string> before = cache_kit::Names(home.root() / "large");
    const Bytes entry = cache_kit::ReadBytes(home.EntryOf(a, "large"));
    const Made made_a = cache_kit::MakeForCache(a, kTile);
    const Made made_b = cache_kit::MakeForCache(b, kTile);

    // The file-size limit and the ignored signal are set only in a child, so the test process
    // keeps its own limits.
    const int rc = cache_kit::RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past 100 bytes fails with an error instead of killing the
        // child; 10 reports that the limit could not be set.
        const struct rlimit limit = {100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const ThumbnailCache cache = ThumbnailCache::ForUser();
        if (cache_kit::Store(cache, made_b)) return 1;
        if (cache_kit::Store(cache, made_a)) return 2;
        if (cache.StoreFailure(b, made_b.version)) return 3;
        return 0;
    });
    EXPECT_EQ(rc, 0) << "1-3: a store succeeded";
    // The same names in large mean no entry for b and no temporary file left by the cut-short
    // writes.
    EXPECT_EQ(cache_kit::Names(home.root() / "large"), before);
    EXPECT_EQ(cache_kit::ReadBytes(home.EntryOf(a, "large")), entry);
    EXPECT_EQ(home.cache().Lookup(a, kTile).state, State::Found);
}

// Threads recording one failure again and again (small, so that their writes overlap most):
// every store lands, whole, and leaves nothing else behind.
TEST(ThumbnailCacheSafety, ConcurrentStoresOfOneEntryAllLand) {
    const cache_kit::Home home;
    const fs::path a = home.pictures() / "a.jpg";
    cache_kit::WritePicture(a, kPicture);
    const ThumbnailCache cache = home.cache();
    const FileIdentity version = JpegPicture::Load(a)->identity();

    // 4 threads each store 200 times, 800 stores of the same record.
    constexpr int kThreads = 4;
    int refused[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread adds only to its own refused slot, so the counters are never shared
            // between threads.
            for (int i = 0; i < 200; ++i) refused[t] += cache.StoreFailure(a, version) ? 0 : 1;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::accumulate(std::begin(refused), std::end(refused), 0), 0);
    const fs::path folder = home.FailureFolder();
    // The fail folder holds only the record's name, derived from a's file URI, so no temporary
    // file from the overlapping writes is left.
    EXPECT_EQ(cache_kit::Names(folder), std::vector<std::string>{ThumbnailFileName(FileUri(a))});
    EXPECT_EQ(cache.Lookup(a, kTile).state, State::KnownToFail);
}

}  // namespace
