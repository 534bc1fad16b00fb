#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "show/key_source.h"

namespace show_test {

/// A key source that hands out `keys` in turn and counts its draws; it fails the test
/// (by throwing) when drawn more often than it has keys.
struct FixedKeys {
    std::shared_ptr<std::vector<std::int32_t>> keys;
    std::shared_ptr<std::size_t> drawn = std::make_shared<std::size_t>(0);

    explicit FixedKeys(std::vector<std::int32_t> k)
        : keys(std::make_shared<std::vector<std::int32_t>>(std::move(k))) {}

    KeySource Source() const {
        auto k = keys;
        auto d = drawn;
        return [k, d]() -> std::int32_t {
            if (*d >= k->size()) throw std::logic_error("more keys drawn than expected");
            return (*k)[(*d)++];
        };
    }
    std::size_t Drawn() const { return *drawn; }
};

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "sorimbel_show_XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = templ;
    }
    ~TempDir() {
        std::error_code ec;
        // Give the top-level folders back their permissions so that the removal can enter them.
        for (auto it = std::filesystem::directory_iterator(path_, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace show_test
