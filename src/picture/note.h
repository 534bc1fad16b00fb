#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include <QString>

/// The most of a note file that is read; the rest is left unread.
inline constexpr std::size_t kMaxNoteBytes = std::size_t{64} << 10;

/// The note file of the picture `picture`: a regular file (or a link to one) beside it, named
/// as the picture with ".txt" in any letter case in place of its ".jpg". Nothing when there is
/// none, or `picture` has no picture name. Never opens anything.
[[nodiscard]] std::optional<std::filesystem::path> FindNoteFile(const std::filesystem::path& picture);

/// The text of a note from the first bytes of its file, `cut` when the file goes on after them:
/// UTF-8 (a BOM is dropped), or Shift_JIS (CP932) when the bytes are not UTF-8. Line ends
/// become "\n"; control characters other than newlines and tabs and the trailing blanks are
/// dropped; a note of blanks is empty.
[[nodiscard]] QString DecodeNote(std::string_view bytes, bool cut);

/// The note of `picture`, read as ReadPictureFile opens a picture and at most kMaxNoteBytes of
/// it; empty when it has none or it cannot be read.
[[nodiscard]] QString ReadNote(const std::filesystem::path& picture);
