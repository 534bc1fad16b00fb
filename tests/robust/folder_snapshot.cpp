/*
 * Records every entry under a folder, links not followed, as type, size, modification time and,
 * for regular files, a SHA-256 of the contents. Entries are keyed by path relative to the folder,
 * with the folder itself under "."; Differences compares two such maps key by key and writes one
 * line per removed, changed or created entry.
 */
#include "folder_snapshot.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFile>

namespace fs = std::filesystem;

namespace {

EntryState StateOf(const fs::path& path) {
    struct stat st {};
    EntryState e;
    // An entry that lstat cannot reach is recorded only as "unreadable", with zero size and time.
    if (::lstat(path.c_str(), &st) != 0) {
        e.type = "unreadable";
        return e;
    }
    e.size = st.st_size;
    e.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) {
        e.type = "file";
        QFile file(QFile::decodeName(path.c_str()));
        // If the file cannot be opened the hash stays empty, so only type, size and time can
        // reveal a change to it.
        if (file.open(QIODevice::ReadOnly))
            e.sha256 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    } else if (S_ISDIR(st.st_mode)) {
        e.type = "dir";
        e.size = 0;  // a directory's size is the file system's business
    } else if (S_ISLNK(st.st_mode)) {
        e.type = "link -> " + fs::read_symlink(path).string();
    } else if (S_ISFIFO(st.st_mode)) {
        e.type = "fifo";
    } else {
        e.type = "other";
    }
    return e;
}

}  // namespace

FolderSnapshot Snapshot(const fs::path& folder) {
    FolderSnapshot snapshot;
    snapshot["."] = StateOf(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        snapshot[fs::relative(entry.path(), folder).string()] = StateOf(entry.path());
    return snapshot;
}

std::string Differences(const FolderSnapshot& before, const FolderSnapshot& after) {
    std::string out;
    for (const auto& [name, state] : before) {
        const auto it = after.find(name);
        if (it == after.end()) out += "removed: " + name + "\n";
        else if (!(it->second == state)) out += "changed: " + name + "\n";
    }
    for (const auto& [name, state] : after)
        if (!before.contains(name)) out += "created: " + name + "\n";
    return out;
}
