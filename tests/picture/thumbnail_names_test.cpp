#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "picture/thumbnail_names.h"
#include "thumbnail_cache_kit.h"

namespace {

using cache_kit::ScopedEnv;

// The thumbnail document's own examples: a picture in a home folder, and the relative URI of
// a shared repository's entry (which only checks the hash here).
TEST(ThumbnailNames, TheDocumentsExamples) {
    const std::string uri = FileUri("/home/jens/photos/me.png");
    EXPECT_EQ(uri, "file:///home/jens/photos/me.png");
    EXPECT_EQ(ThumbnailFileName(uri), "c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(ThumbnailFileName("./picture.png"), "7fd0e41c1612f860427a76c4100745a3.png");
}

struct UriCase {
    const char* path;
    const char* uri;
};

// Every other program computes the same name from the same URI only if the encoding is the
// minimal, canonical one: what RFC 2396 allows in a path stays, every other byte is %XX.
TEST(ThumbnailNames, PercentEncoding) {
    const UriCase cases[] = {
        {"/tmp/My Photos/a b.jpg", "file:///tmp/My%20Photos/a%20b.jpg"},
        {"/tmp/写真/クイズ.jpg", "file:///tmp/%E5%86%99%E7%9C%9F/%E3%82%AF%E3%82%A4%E3%82%BA.jpg"},
        {"/tmp/#1.jpg", "file:///tmp/%231.jpg"},
        {"/tmp/100%.jpg", "file:///tmp/100%25.jpg"},
        {"/tmp/%41.jpg", "file:///tmp/%2541.jpg"},
        {"/tmp/a?b;c.jpg", "file:///tmp/a%3Fb%3Bc.jpg"},
        {"/tmp/-_.!~*'()/:@&=+$,.jpg", "file:///tmp/-_.!~*'()/:@&=+$,.jpg"},
        {"/tmp/\"<>[]{}|\\^`.jpg", "file:///tmp/%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60.jpg"},
        {"/tmp/tab\tnew\nline.jpg", "file:///tmp/tab%09new%0Aline.jpg"},
        {"/tmp/caf\xe9.jpg", "file:///tmp/caf%E9.jpg"},  // Latin-1, not UTF-8: byte by byte
        {"/tmp/./a/../b//c.jpg", "file:///tmp/b/c.jpg"},
    };
    for (const UriCase& c : cases) {
        EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
    }
    EXPECT_EQ(FileUri("b.jpg"), FileUri(std::filesystem::current_path() / "b.jpg"));
}

struct RootCase {
    const char* name;
    std::optional<std::string> cache_home;
    const char* root;
};

TEST(ThumbnailNames, TheUsersCacheFollowsXdgCacheHomeWhenItIsAbsolute) {
    const ScopedEnv home("HOME", "/home/someone");
    const RootCase cases[] = {
        {"set", "/var/cache/me", "/var/cache/me/thumbnails"},
        {"unset", std::nullopt, "/home/someone/.cache/thumbnails"},
        {"empty", "", "/home/someone/.cache/thumbnails"},
        {"relative", "cache", "/home/someone/.cache/thumbnails"},
    };
    for (const RootCase& c : cases) {
        const ScopedEnv cache_home("XDG_CACHE_HOME", c.cache_home);
        EXPECT_EQ(UserThumbnailRoot(), std::filesystem::path(c.root)) << c.name;
    }
}

TEST(ThumbnailNames, WithoutAUsableHomeTheUsersEntryIsAsked) {
    const ScopedEnv cache_home("XDG_CACHE_HOME", std::nullopt);
    const ScopedEnv home("HOME", "relative/home");
    const std::optional<std::filesystem::path> root = UserThumbnailRoot();
    // Whatever the password database says, never a path relative to the working directory.
    if (root) {
        EXPECT_TRUE(root->is_absolute()) << *root;
        EXPECT_EQ(root->filename(), "thumbnails");
        EXPECT_EQ(root->parent_path().filename(), ".cache");
    }
}

}  // namespace
