// Fuzzes the picture-name rule against a second, independent statement of it: a path is a
// picture when what follows its last '.' is "JPG" in any ASCII letter case. (A '/' after that
// dot makes the tail differ from "JPG", so the folder part never matters.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scan.h"

namespace {

bool Expected(const std::string& bytes) {
    const auto dot = bytes.rfind('.');
    if (dot == std::string::npos) return false;
    std::string tail = bytes.substr(dot + 1);
    for (char& c : tail)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return tail == "JPG";
}

void Check(const std::string& bytes, bool got, const char* what) {
    if (got == Expected(bytes)) return;
    std::fprintf(stderr, "IsPictureName(%s) = %d for %zu bytes, expected %d\n", what, got,
                 bytes.size(), !got);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, IsPictureName(std::filesystem::path(bytes)), "name");
    const std::string in_folder = "/some.folder.JPG/" + bytes;
    Check(in_folder, IsPictureName(std::filesystem::path(in_folder)), "path in a folder");
    return 0;
}
