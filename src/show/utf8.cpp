/*
 * Decodes, checks and repairs UTF-8 one sequence at a time. DecodeUtf8 reads a single code point
 * or refuses it, IsValidUtf8 walks the text with it, and ValidUtf8 copies each accepted sequence
 * unchanged while AppendUtf8 writes U+FFFD for each byte where no sequence can start.
 */
#include "show/utf8.h"

std::optional<Utf8Char> DecodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at >= text.size()) return std::nullopt;
    const unsigned char lead = byte(at);
    // An ASCII byte is its own code point.
    if (lead < 0x80) return Utf8Char{lead, 1};
    std::size_t length;
    char32_t code;
    char32_t least;
    // Lead bytes C0 and C1 fall outside every range because they could only start an overlong form
    // of an ASCII character. From F5 up a lead would start a value past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // at is below the size here, so the subtraction cannot wrap. A sequence cut short by the end
    // of the text is refused.
    if (text.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(at + i);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (c & 0x3F);
    }
    // least refuses overlong forms; for example, E0 80 80 decodes to 0, which is below 0x800. The
    // other tests refuse values past U+10FFFF and UTF-16 surrogates.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Utf8Char{code, length};
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = DecodeUtf8(text, at);
        if (!c) return false;
        at += c->length;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const auto c = DecodeUtf8(text, at)) {
            out.append(text.substr(at, c->length));
            at += c->length;
        } else {
            AppendUtf8(out, U'\uFFFD');
            // Only the one bad byte is skipped, so a valid sequence right after it is still kept.
            ++at;
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) {
    // The shortest form is chosen by range; a value from 0x10000 up takes four bytes.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
