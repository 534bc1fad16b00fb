#include "show/score_points.h"

#include <cstddef>

#include "show/utf8.h"

namespace {

/// Full-width digits, "．" and the ideographic space as their ASCII twins.
char32_t Folded(char32_t code) {
    if (code >= U'０' && code <= U'９') return code - U'０' + U'0';
    if (code == U'．') return U'.';
    if (code == U'\u3000') return U' ';
    return code;
}

}  // namespace

CellEntry ReadCell(std::string_view text) {
    const CellEntry refused{CellEntry::Kind::Refused, 0};
    // One pass in constant memory, however long the text: spaces, digits, a point and one
    // digit, spaces.
    enum class Part { Before, Whole, Point, Fraction, After };
    Part part = Part::Before;
    std::int64_t whole = 0;
    char32_t fraction = U'0';
    for (std::size_t at = 0; at < text.size();) {
        const auto c = DecodeUtf8(text, at);
        if (!c) return refused;
        at += c->length;
        const char32_t code = Folded(c->code);
        const bool digit = code >= U'0' && code <= U'9';
        if (code == U' ' && part != Part::Point) {
            if (part != Part::Before) part = Part::After;
        } else if (digit && (part == Part::Before || part == Part::Whole)) {
            part = Part::Whole;
            whole = whole * 10 + (code - U'0');
            // Stops before the number can overflow, however many digits follow.
            if (whole > kMostHalfPoints) return refused;
        } else if (code == U'.' && part == Part::Whole) {
            part = Part::Point;
        } else if (digit && part == Part::Point) {
            part = Part::Fraction;
            fraction = code;
        } else {
            return refused;
        }
    }
    if (part == Part::Before) return {};
    if (part == Part::Point || (fraction != U'0' && fraction != U'5')) return refused;
    const std::int64_t half = whole * 2 + (fraction == U'5' ? 1 : 0);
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
