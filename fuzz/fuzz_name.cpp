// Fuzzes the picture-name rule against a second, independent statement of it: a path is a
// picture when what follows its last '.' is "JPG" in any ASCII letter case. (A '/' after that
// dot makes the tail differ from "JPG", so the folder part never matters.)
// Then cuts the input into three names and checks that the name order is a total order on
// them: a sort with a comparison that is not one may read out of bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "show/name_order.h"
#include "show/scan.h"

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
    std::fprintf(stderr, "IsPictureName(%s) = %d for %zu bytes, expected %d\n", what, got, bytes.size(), !got);
    std::abort();
}

void Fail(const char* what) {
    std::fprintf(stderr, "name order: %s\n", what);
    std::abort();
}

void CheckOrder(std::string_view a, std::string_view b, std::string_view c) {
    if (NameBefore(a, a)) Fail("a name before itself");
    const bool ab = NameBefore(a, b), ba = NameBefore(b, a);
    if (ab && ba) Fail("two names each before the other");
    if (!ab && !ba && a != b) Fail("two different names tie");
    if (ab && NameBefore(b, c) && !NameBefore(a, c)) Fail("not transitive");
    const std::vector<std::size_t> order = NameOrder({a, b, c});
    const std::string_view names[] = {a, b, c};
    if (order.size() != 3) Fail("order of the wrong size");
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        if (order[i] > 2 || order[i + 1] > 2 || NameBefore(names[order[i + 1]], names[order[i]]))
            Fail("sort disagrees with the comparison");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, IsPictureName(std::filesystem::path(bytes)), "name");
    const std::string in_folder = "/some.folder.JPG/" + bytes;
    Check(in_folder, IsPictureName(std::filesystem::path(in_folder)), "path in a folder");

    // The first two bytes give the lengths of the first two names; the rest is the third.
    const std::string_view all(bytes);
    if (all.size() < 2) return 0;
    const std::string_view rest = all.substr(2);
    const std::size_t la = std::min<std::size_t>(static_cast<unsigned char>(all[0]), rest.size());
    const std::size_t lb = std::min<std::size_t>(static_cast<unsigned char>(all[1]), rest.size() - la);
    const std::string_view a = rest.substr(0, la), b = rest.substr(la, lb), c = rest.substr(la + lb);
    CheckOrder(a, b, c);
    CheckOrder(b, c, a);
    CheckOrder(c, a, b);
    return 0;
}
