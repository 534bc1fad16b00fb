#include "picture/note.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringDecoder>

namespace fs = std::filesystem;

namespace {

/// Every letter case of ".txt", lower case first, then upper case, then the mixed ones: where
/// a folder holds several (a file system that tells cases apart), the note is the first of
/// these that is a regular file. Eight lookups cost the same in a folder of any size, where a
/// listing per step would cost as much as the folder is large.
constexpr std::string_view kNoteExtensions[] = {".txt", ".TXT", ".Txt", ".tXt", ".txT", ".TXt", ".TxT", ".tXT"};

/// CP932, the Shift_JIS that Windows' editors write (NEC and IBM extensions, "～" as U+FF5E).
constexpr char kShiftJis[] = "windows-31j";

enum class Utf8 { Valid, EndsMidSequence, Invalid };

/// Whether `bytes` is UTF-8 as RFC 3629 has it (no overlong forms, no surrogates, nothing
/// above U+10FFFF); `complete` is set to how many bytes the complete sequences before the
/// first fault or the unfinished end take.
[[nodiscard]] Utf8 CheckUtf8(std::string_view bytes, std::size_t& complete) {
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The second byte's range; the ones after it are 80..BF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            complete = i;
            return Utf8::Invalid;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k == n) {
                complete = i;
                return Utf8::EndsMidSequence;
            }
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF)) {
                complete = i;
                return Utf8::Invalid;
            }
        }
        i += length;
    }
    complete = n;
    return Utf8::Valid;
}

/// How many bytes of Shift_JIS `bytes` hold whole characters: all but a lead byte left alone
/// at the end.
[[nodiscard]] std::size_t WholeShiftJis(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (lead && i + 1 == bytes.size()) return i;
        i += lead ? 2 : 1;
    }
    return bytes.size();
}

[[nodiscard]] QString FromShiftJis(std::string_view bytes) {
    QStringDecoder decoder(kShiftJis, QStringDecoder::Flag::Stateless);
    // Qt has Shift_JIS through ICU only; without it the note shows with replacement characters.
    if (!decoder.isValid()) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

/// Line ends as "\n", no control characters but newlines and tabs (ICU gives U+001A for a
/// byte it cannot map: it goes too), no blank lines before the text and no blanks after it.
[[nodiscard]] QString Tidy(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            // CRLF, or a CR alone as old Macs ended lines.
            out += u'\n';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c < 0x7F) || c > 0x9F) {
            out += QChar(c);
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out.at(end - 1).isSpace()) --end;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end && out.at(i).isSpace(); ++i) {
        if (out.at(i) == u'\n') start = i + 1;
    }
    return out.mid(start, end - start);
}

/// A name ending in ".jpg" in any ASCII letter case, as the folder's scan takes pictures.
[[nodiscard]] bool HasPictureExtension(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string_view ext = std::string_view(name).substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return ext[0] == '.' && lower(ext[1]) == 'j' && lower(ext[2]) == 'p' && lower(ext[3]) == 'g';
}

}  // namespace

std::optional<fs::path> FindNoteFile(const fs::path& picture) {
    // The bytes of the name, whatever their encoding; only its last four change.
    const std::string& name = picture.native();
    if (!HasPictureExtension(name)) return std::nullopt;
    const std::string stem = name.substr(0, name.size() - 4);
    for (const std::string_view ext : kNoteExtensions) {
        fs::path candidate(stem + std::string(ext));
        struct stat status {};
        // stat follows links, as the scan does; a FIFO, a device or a folder is no note.
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return candidate;
    }
    return std::nullopt;
}

QString DecodeNote(std::string_view bytes, bool cut) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::size_t complete = 0;
    const Utf8 utf8 = CheckUtf8(bytes, complete);
    // A character cut in two by the end of what was read is left out, in either encoding: only
    // a fault before it makes a note Shift_JIS.
    if (utf8 == Utf8::Valid || (utf8 == Utf8::EndsMidSequence && cut)) {
        return Tidy(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(complete)));
    }
    if (cut) bytes = bytes.substr(0, WholeShiftJis(bytes));
    return Tidy(FromShiftJis(bytes));
}

QString ReadNote(const fs::path& picture) {
    const std::optional<fs::path> note = FindNoteFile(picture);
    if (!note) return {};
    // As a picture is opened: without blocking, so that a FIFO put there since the lookup
    // cannot stall the open, and refused unless it is a regular file.
    const int fd = ::open(note->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // One byte more than is kept tells whether the file goes on.
        bytes.resize(kMaxNoteBytes + 1);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                // Half a note is no note.
                done = 0;
                break;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(fd);
    const bool cut = bytes.size() > kMaxNoteBytes;
    if (cut) bytes.resize(kMaxNoteBytes);
    return DecodeNote(bytes, cut);
}
