#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// One character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Char {
    char32_t code;
    std::size_t length;
};

/// The character whose valid UTF-8 sequence starts at byte `at`; none when the bytes there are
/// not one (a stray continuation byte, overlong, a surrogate, beyond U+10FFFF, cut short).
[[nodiscard]] std::optional<Utf8Char> DecodeUtf8(std::string_view text, std::size_t at);

/// True when every byte of `text` belongs to a valid UTF-8 sequence.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

/// `text` with each byte that is not valid UTF-8 as U+FFFD, for a message that must be text.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

/// Appends the UTF-8 form of code point `code`.
void AppendUtf8(std::string& out, char32_t code);
