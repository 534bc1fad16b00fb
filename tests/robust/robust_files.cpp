/*
 * Creates test folder entries of three kinds: regular files, named pipes and bound Unix sockets.
 * Each failure becomes an exception that names the path.
 */
#include "robust_files.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads errno when it throws, so callers must keep any other call from changing errno before this
// one.
[[noreturn]] void Fail(const char* what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

}  // namespace

fs::path WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream state after close covers failed opening, writing and flushing alike.
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path;
}

fs::path MakeFifo(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0644) != 0) Fail("mkfifo", path);
    return path;
}

fs::path MakeSocket(const fs::path& path) {
    sockaddr_un address{};
    // sun_path must keep room for the terminating zero, so a path exactly its size is refused. The
    // zero-initialised address supplies that byte after the copy.
    if (path.native().size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) Fail("socket", path);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // close may overwrite errno, so the error from bind is saved and put back before Fail reads
    // it.
    const int error = errno;
    ::close(fd);
    errno = error;
    if (bound != 0) Fail("bind", path);
    return path;
}
