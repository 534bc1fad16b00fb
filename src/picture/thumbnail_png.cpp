#include "picture/thumbnail_png.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include "picture/picture_error.h"
#include "picture/read_file.h"

namespace {

[[nodiscard]] std::vector<unsigned char> ReadSmallFile(const std::filesystem::path& path) {
    PictureFileReader file(path);
    const auto size = static_cast<std::size_t>(file.identity().size);
    if (size > kMaxThumbnailPngBytes) {
        return {};
    }
    std::vector<unsigned char> bytes;
    file.ReadInto(bytes, size);
    file.CheckUnchanged();
    return bytes;
}

[[nodiscard]] QImage Decode(const std::vector<unsigned char>& bytes, int max_side) {
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return QImage();
    }
    QImageReader reader(&buffer, "png");
    // The header alone first: a small file may claim a picture of gigapixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > max_side || size.height() > max_side) {
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size) {
        return QImage();
    }
    return image;
}

/// A name no other writer of the same entry uses at the same time: this process's id and a
/// count, so that two threads writing one entry do not share it either.
[[nodiscard]] std::string TemporaryName(const std::string& name) {
    static std::atomic<unsigned> count{0};
    return ".sorimbel-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + "-" + name.substr(0, 8) +
           ".tmp";
}

[[nodiscard]] bool WriteAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.constData() + done, static_cast<std::size_t>(data.size() - done));
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += wrote;
    }
    return true;
}

}  // namespace

QImage ReadThumbnailPng(const std::filesystem::path& path, int max_side) {
    try {
        return Decode(ReadSmallFile(path), max_side);
    } catch (const PictureError&) {
        // Missing, not a regular file, unreadable, or changed while read: no thumbnail.
        return QImage();
    } catch (const std::bad_alloc&) {
        return QImage();
    }
}

bool WriteThumbnailPng(int dir, const std::string& name, const QImage& image) {
    QByteArray data;
    {
        QBuffer buffer(&data);
        if (!buffer.open(QIODevice::WriteOnly)) {
            return false;
        }
        QImageWriter writer(&buffer, "png");
        // zlib's level 4 rather than Qt's strongest: a fifth of the time for a file 4 % larger.
        writer.setQuality(50);
        if (!writer.write(image)) {
            return false;
        }
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        temporary = TemporaryName(name);
        fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // 0600 whatever the umask: the thumbnail shows what only this user may be able to read.
    bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, data);
    written = (::close(fd) == 0) && written;
    if (!written || ::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
        ::unlinkat(dir, temporary.c_str(), 0);
        return false;
    }
    return true;
}
