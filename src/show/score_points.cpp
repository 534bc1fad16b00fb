#include "show/score_points.h"

#include <cstddef>

#include "show/utf8.h"

namespace {

/// The text's characters with full-width digits, "．" and the ideographic space as ASCII;
/// none when the text is not valid UTF-8.
std::optional<std::u32string> Folded(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = DecodeUtf8(text, at);
        if (!c) return std::nullopt;
        char32_t code = c->code;
        if (code >= U'０' && code <= U'９') code = code - U'０' + U'0';
        else if (code == U'．') code = U'.';
        else if (code == U'\u3000') code = U' ';
        out += code;
        at += c->length;
    }
    return out;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

CellEntry ReadCell(std::string_view text) {
    const CellEntry refused{CellEntry::Kind::Refused, 0};
    const auto folded = Folded(text);
    if (!folded) return refused;
    std::u32string_view s = *folded;
    while (!s.empty() && s.front() == U' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
    if (s.empty()) return {};

    std::int64_t whole = 0;
    std::size_t at = 0;
    for (; at < s.size() && IsDigit(s[at]); ++at) {
        whole = whole * 10 + (s[at] - U'0');
        // Stops before the number can overflow, however many digits follow.
        if (whole > kMostHalfPoints) return refused;
    }
    if (at == 0) return refused;
    std::int64_t half = whole * 2;
    const std::u32string_view rest = s.substr(at);
    if (rest == U".5") {
        half += 1;
    } else if (!rest.empty() && rest != U".0") {
        return refused;
    }
    if (half > kMostHalfPoints) return refused;
    return {CellEntry::Kind::Points, static_cast<HalfPoints>(half)};
}

std::string PointsText(std::int64_t half_points) {
    const bool negative = half_points < 0;
    // Unsigned, so that the lowest value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(half_points) : static_cast<std::uint64_t>(half_points);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 2);
    if (magnitude % 2 != 0) text += ".5";
    return text;
}
