/*
 * Makes a uniquely named folder with mkdtemp and removes the whole tree on destruction. Before
 * removing, it gives the owner full permissions on each folder, and it ignores every error.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "sorimbel_robust_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // symlink_status does not follow a link. If nothing is there any more, there is nothing to do.
    if (!fs::exists(fs::symlink_status(path_, ec))) return;
    // The root is opened up first so that the iterator can list it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Symlinked folders are skipped so that permissions outside the tree stay unchanged.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}
