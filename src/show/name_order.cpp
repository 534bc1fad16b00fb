#include "show/name_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

namespace {

/// Invalid bytes sort after U+10FFFF, in byte order.
constexpr char32_t kInvalidBase = 0x110000;
/// Stands for a run of digits; it lies among the digits, so a run against any other character
/// compares as a digit does.
constexpr char32_t kDigitRun = U'0';

/// The code point of the valid UTF-8 sequence at `at`, advancing past it; nothing (and no
/// advance) when the bytes there are not one: overlong, surrogate, beyond U+10FFFF or cut short.
std::optional<char32_t> DecodeAt(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length;
    char32_t cp;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(at + i);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    at += length;
    return cp;
}

/// Full-width digits and Latin letters as their ASCII twins, ASCII letters in lower case.
char32_t Fold(char32_t c) {
    if (c >= 0xFF10 && c <= 0xFF19) c = c - 0xFF10 + U'0';
    else if (c >= 0xFF21 && c <= 0xFF3A) c = c - 0xFF21 + U'A';
    else if (c >= 0xFF41 && c <= 0xFF5A) c = c - 0xFF41 + U'a';
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    return c;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

NameKey MakeNameKey(std::string_view name) {
    NameKey key;
    key.reserve(name.size() + 4);
    std::size_t run = NameKey::npos;  // where the marker of the digit run being read stands
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<char32_t> cp = DecodeAt(name, at);
        const char32_t c = cp ? Fold(*cp) : kInvalidBase + static_cast<unsigned char>(name[at++]);
        if (!IsDigit(c)) {
            run = NameKey::npos;
            key.push_back(c);
            continue;
        }
        if (run == NameKey::npos) {
            // Value order without any integer: fewer significant digits first, then digit by
            // digit; the count follows the marker and grows as the run is read.
            run = key.size();
            key.push_back(kDigitRun);
            key.push_back(0);
        }
        if (c == U'0' && key[run + 1] == 0) continue;  // a leading zero
        key.push_back(c);
        ++key[run + 1];
    }
    return key;
}

SortName MakeSortName(std::string_view name) {
    return {MakeNameKey(name), name};
}

bool NameBefore(const SortName& a, const SortName& b) {
    const int by_key = a.key.compare(b.key);
    // char_traits<char> compares bytes as unsigned, so a name's high bytes sort after ASCII.
    return by_key != 0 ? by_key < 0 : a.bytes.compare(b.bytes) < 0;
}

bool NameBefore(std::string_view a, std::string_view b) {
    return NameBefore(MakeSortName(a), MakeSortName(b));
}

std::vector<std::size_t> NameOrder(const std::vector<std::string_view>& names) {
    std::vector<SortName> keyed;
    keyed.reserve(names.size());
    for (std::string_view n : names) keyed.push_back(MakeSortName(n));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return NameBefore(keyed[x], keyed[y]); });
    return order;
}
