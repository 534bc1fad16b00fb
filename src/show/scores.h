#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "show/score_points.h"

/// One team's row: its name and its points in each round, round 1 first; a round it has no
/// score in yet is none.
struct ScoreTeam {
    std::string name;
    std::vector<std::optional<HalfPoints>> points;

    friend bool operator==(const ScoreTeam&, const ScoreTeam&) = default;
};

/// What an edit of the sheet did.
enum class SheetChange {
    Refused,    ///< not allowed (bad text, no such row or round, a limit): the sheet is as it was
    Unchanged,  ///< allowed, but the sheet already said so
    Changed,
};

/// A name as the sheet keeps it: valid UTF-8 (a stray byte becomes U+FFFD), each run of
/// control characters and line or paragraph separators (a tab, a line break) one space, no
/// spaces around it, at most kMostNameLength code points. Such a name needs no quoting in a
/// tab-separated file.
[[nodiscard]] std::string CleanTeamName(std::string_view text);

/// The evening's score sheet: a row per team in the order the host typed them, a column per
/// round. Rounds are numbered from 1; a team is its row's index.
class ScoreSheet {
public:
    static constexpr int kMostRounds = 50;
    static constexpr std::size_t kMostTeams = 10'000;
    static constexpr std::size_t kMostNameLength = 256;

    /// How many rounds have started this evening: the columns.
    [[nodiscard]] int Rounds() const { return rounds_; }
    [[nodiscard]] const std::vector<ScoreTeam>& Teams() const { return teams_; }
    /// The team's points over every round, in half points.
    [[nodiscard]] std::int64_t Total(std::size_t team) const;

    /// Names a team by what the host typed, cleaned (CleanTeamName). `team` one past the last
    /// row adds a team, the sheet's empty last row; nothing typed there adds none (Unchanged).
    /// An existing team keeps its name when the text cleans to nothing (Refused).
    SheetChange NameTeam(std::size_t team, std::string_view text);
    /// Sets a cell from what the host typed (ReadCell): empty clears it; a refused text
    /// leaves it as it was.
    SheetChange SetPoints(std::size_t team, int round, std::string_view text);
    /// Sets a cell: none clears it; points outside 0..kMostHalfPoints are refused.
    SheetChange SetPoints(std::size_t team, int round, std::optional<HalfPoints> points);
    /// Takes the team's row out of the sheet; the rows after it move up.
    SheetChange RemoveTeam(std::size_t team);
    /// A show has started: a new round, with no scores yet. Refused past kMostRounds.
    SheetChange StartRound();
    /// A new evening: no teams, no rounds.
    SheetChange NewNight();

    friend bool operator==(const ScoreSheet&, const ScoreSheet&) = default;

private:
    [[nodiscard]] bool HasCell(std::size_t team, int round) const;

    int rounds_ = 0;
    std::vector<ScoreTeam> teams_;
};
