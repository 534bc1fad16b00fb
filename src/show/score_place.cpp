/*
 * Finds where the score file lives and free names beside it. ScoreFilePathHere fills in the home
 * folder from the user database when HOME is not absolute, then hands both values to
 * ScoreFilePath, which prefers an absolute XDG_DATA_HOME. FreeNameBeside probes numbered names
 * beside the file with lstat.
 */
#include "show/score_place.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Null, empty and relative values all fail, so an XDG_DATA_HOME of "data" falls back to HOME.
bool IsAbsolute(const char* folder) {
    return folder != nullptr && folder[0] == '/';
}

}  // namespace

std::optional<fs::path> ScoreFilePath(const char* xdg_data_home, const char* home) {
    fs::path data;
    if (IsAbsolute(xdg_data_home)) {
        data = xdg_data_home;
    } else if (IsAbsolute(home)) {
        data = fs::path(home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return data / "sorimbel" / "scores.tsv";
}

std::optional<fs::path> ScoreFilePathHere() {
    const char* home = std::getenv("HOME");
    std::string from_database;
    if (!IsAbsolute(home)) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        // When the lookup fails or the entry does not fit the buffer, home keeps its old value and
        // ScoreFilePath may return none.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            from_database = found->pw_dir;
            home = from_database.c_str();
        }
    }
    return ScoreFilePath(std::getenv("XDG_DATA_HOME"), home);
}

std::optional<fs::path> FreeNameBeside(const fs::path& file) {
    const std::string stem = file.stem().native();
    const std::string extension = file.extension().native();
    // For "scores.tsv" the first tried is "scores-2.tsv", the last "scores-1000.tsv".
    for (int n = 2; n <= 1000; ++n) {
        const fs::path name = file.parent_path() / (stem + "-" + std::to_string(n) + extension);
        struct stat status {};
        // lstat: a link that leads nowhere still takes the name.
        if (::lstat(name.c_str(), &status) == 0) continue;
        // Any other error, such as no permission on the folder, gives none rather than a name that
        // might not be free.
        if (errno == ENOENT) return name;
        return std::nullopt;
    }
    return std::nullopt;
}
