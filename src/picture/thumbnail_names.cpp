#include "picture/thumbnail_names.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>

namespace {

/// An absolute path from the environment, or nothing: a relative one is to be ignored.
[[nodiscard]] std::optional<std::filesystem::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

[[nodiscard]] std::optional<std::filesystem::path> Home() {
    if (std::optional<std::filesystem::path> home = AbsoluteFromEnv("HOME")) {
        return home;
    }
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(found->pw_dir);
}

/// What a path may hold unencoded: RFC 2396's unreserved characters (letters, digits and
/// "-_.!~*'()"), the characters it allows in a path segment (":@&=+$,"), and the "/"
/// between segments. ";" starts a segment's parameters there, so it is encoded with the rest.
[[nodiscard]] bool StaysLiteral(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return c != '\0' && std::strchr("-_.!~*'():@&=+$,/", c) != nullptr;
}

}  // namespace

int ThumbnailSide(ThumbnailSize size) {
    switch (size) {
    case ThumbnailSize::Normal:
        return 128;
    case ThumbnailSize::Large:
        return 256;
    case ThumbnailSize::XLarge:
        return 512;
    }
    return 0;
}

const char* ThumbnailFolder(ThumbnailSize size) {
    switch (size) {
    case ThumbnailSize::Normal:
        return "normal";
    case ThumbnailSize::Large:
        return "large";
    case ThumbnailSize::XLarge:
        return "x-large";
    }
    return "";
}

std::optional<std::filesystem::path> UserThumbnailRoot() {
    if (std::optional<std::filesystem::path> cache = AbsoluteFromEnv("XDG_CACHE_HOME")) {
        return *cache / "thumbnails";
    }
    if (std::optional<std::filesystem::path> home = Home()) {
        return *home / ".cache" / "thumbnails";
    }
    return std::nullopt;
}

std::string FileUri(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The path's own bytes: a name that is not UTF-8 is encoded byte by byte all the same.
    const std::string bytes = std::filesystem::absolute(path).lexically_normal().native();
    std::string uri = "file://";
    uri.reserve(uri.size() + bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (StaysLiteral(c)) {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0f];
        }
    }
    return uri;
}

std::string ThumbnailFileName(std::string_view uri) {
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(uri.data(), static_cast<qsizetype>(uri.size())),
                                                       QCryptographicHash::Md5);
    return digest.toHex().toStdString() + ".png";
}
