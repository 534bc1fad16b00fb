#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Points kept as whole half points, so that 7.5 + 0.5 is exactly 8: 15 is 7.5 points.
using HalfPoints = std::int32_t;

/// The most a team can score in one round: 99 999.5 points.
inline constexpr HalfPoints kMostHalfPoints = 199'999;

/// What the host typed in a round's cell.
struct CellEntry {
    enum class Kind {
        Empty,    ///< nothing but spaces: no score yet
        Points,   ///< a score, in `points`
        Refused,  ///< not a score; the cell keeps what it had
    };
    Kind kind = Kind::Empty;
    HalfPoints points = 0;

    friend bool operator==(const CellEntry&, const CellEntry&) = default;
};

/// Reads a cell: whole digits with an optional ".5" or ".0" ("7", "7.5", "07.0"), up to
/// kMostHalfPoints, with spaces around it; full-width digits and "．" count as their ASCII
/// twins, because a Japanese input method types them. Anything else is refused: a sign, a
/// comma, ".5" without its digit, more decimals, letters.
[[nodiscard]] CellEntry ReadCell(std::string_view text);

/// The points as the sheet and the file show them: "7", "7.5", "0".
[[nodiscard]] std::string PointsText(std::int64_t half_points);
