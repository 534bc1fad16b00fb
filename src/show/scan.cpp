#include "show/scan.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "show/name_order.h"

namespace fs = std::filesystem;

namespace {

constexpr char kNotFound[] = "指定されたパスが見つかりません";
constexpr char kTooLong[] = "指定されたパスが長すぎます";
constexpr char kNoAccess[] = "指定されたパスにアクセスできません";
constexpr char kCannotRead[] = "指定されたパスを読み込めません";

[[noreturn]] void Fail(Show& show, const std::error_code& ec) {
    show.FileList.clear();
    show.Names.clear();
    show.SlideCount = 0;
    show.SlidePos = -1;
    if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
        switch (ec.value()) {
        case ENOENT:
        case ENOTDIR:
            throw ScanError(kNotFound);
        case ENAMETOOLONG:
            throw ScanError(kTooLong);
        case EACCES:
        case EPERM:
            throw ScanError(kNoAccess);
        default:
            break;
        }
    }
    throw ScanError(std::string(kCannotRead) + "（" + ec.message() + "）");
}

/// The name's own bytes: the part after the last '/'.
std::string_view NameOf(const fs::path::string_type& s) {
    const auto slash = s.find_last_of('/');
    return slash == fs::path::string_type::npos ? std::string_view(s) : std::string_view(s).substr(slash + 1);
}

}  // namespace

bool IsPictureName(const fs::path& name) {
    // Works on the bytes, not on path::extension(), which gives ".jpg" no extension at all.
    const std::string_view n = NameOf(name.native());
    const auto dot = n.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = n.substr(dot);
    if (ext.size() != 4) return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return ext[0] == '.' && upper(ext[1]) == 'J' && upper(ext[2]) == 'P' && upper(ext[3]) == 'G';
}

void ScanFolder(Show& show, const fs::path& folder) {
    show.Names.clear();
    show.FileList.clear();
    show.SlideCount = 0;

    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) Fail(show, ec);
    const fs::directory_iterator end;
    while (it != end) {
        const fs::directory_entry& entry = *it;
        const fs::path& path = entry.path();
        // The name first (cheap), then the type: the entry's cached type answers for regular
        // files and directories; only links and unknown types cost a stat, which follows links.
        if (IsPictureName(path)) {
            std::error_code type_ec;
            // A regular file or a link to one; an entry whose status cannot be read is skipped.
            if (entry.is_regular_file(type_ec) && !type_ec) found.push_back(path);
        }
        it.increment(ec);
        if (ec) Fail(show, ec);
    }

    // The system lists a folder in no useful order; the show takes its title and its pairs
    // from the names' order, so both lists follow the name order.
    std::vector<std::string_view> names;
    names.reserve(found.size());
    for (const fs::path& path : found) names.push_back(NameOf(path.native()));
    const std::vector<std::size_t> order = NameOrder(names);
    show.FileList.reserve(found.size());
    show.Names.reserve(found.size());
    for (const std::size_t i : order) {
        show.Names.emplace_back(names[i]);
        show.FileList.push_back(std::move(found[i]));
    }
    show.SlideCount = static_cast<std::int32_t>(show.FileList.size());
    show.SlidePos = -1;
}
