/*
 * Checks CleanTeamName and the editing rules of ScoreSheet. CleanTeamName trims outer spaces and
 * turns each run of tabs, line breaks and control characters into one space. It also replaces
 * invalid UTF-8 with U+FFFD and cuts the name to kMostNameLength characters. ScoreSheet keeps
 * teams in rows, with one optional half-point cell per started round. It reports each edit as
 * Changed, Unchanged or Refused.
 */
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/scores.h"

namespace {

using Points = std::vector<std::optional<HalfPoints>>;

TEST(CleanTeamName, KeepsANameToOneLineOfValidText) {
    const struct {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"クイズ研", "クイズ研"},
        {"  spaced out\u3000", "spaced out"},
        {"two  spaces inside", "two  spaces inside"},
        {"tab\there", "tab here"},
        {"line\r\nbreak", "line break"},
        {"many\n\n\t\rbreaks", "many breaks"},
        {"space \t then tab", "space  then tab"},
        {"\nleading and trailing\t", "leading and trailing"},
        {"nel\u0085and\u2028separators\u2029", "nel and separators"},
        {"del\x7f"
         "bell\a",
         "del bell"},
        {std::string("nul\0byte", 8), "nul byte"},
        {"bad \xFF byte", "bad \uFFFD byte"},
        {"cut \xE3\x81", "cut \uFFFD\uFFFD"},
        {"\t \n", ""},
        // Right to left, joined emoji, combining marks: kept byte for byte.
        {"\u200Fفريق النجوم", "\u200Fفريق النجوم"},
        {"👨‍👩‍👧‍👦 e\u0301", "👨‍👩‍👧‍👦 e\u0301"},
    };
    // A plain space beside a tab is kept, so "space \t then tab" ends up with two spaces. Each
    // stray byte of a cut sequence gets its own replacement character.
    for (const auto& c : cases) EXPECT_EQ(CleanTeamName(c.typed), c.kept) << c.typed;
}

TEST(CleanTeamName, CutsALongNameAtACharacter) {
    std::string longest;
    // Length is counted in characters, not bytes: kMostNameLength four-byte emoji fit exactly, and
    // anything past them is cut.
    for (std::size_t i = 0; i < ScoreSheet::kMostNameLength; ++i) longest += "🎉";
    EXPECT_EQ(CleanTeamName(longest), longest);
    EXPECT_EQ(CleanTeamName(longest + "🎉x"), longest);
    // What is left after the cut has no space at its end.
    const std::string spaced = std::string(ScoreSheet::kMostNameLength - 1, 'a') + " b";
    // The cut leaves the name ending in "a ", and that trailing space is then trimmed.
    EXPECT_EQ(CleanTeamName(spaced), std::string(ScoreSheet::kMostNameLength - 1, 'a'));
}

TEST(ScoreSheet, AddsATeamFromTheEmptyLastRowAndRenamesTheOthers) {
    ScoreSheet sheet;
    EXPECT_EQ(sheet.StartRound(), SheetChange::Changed);
    // On an empty sheet, row 0 is the empty last row, and naming it adds a team. A blank name adds
    // nothing and is Unchanged; any row past the empty last row is Refused.
    EXPECT_EQ(sheet.NameTeam(0, "  "), SheetChange::Unchanged);
    EXPECT_TRUE(sheet.Teams().empty());
    EXPECT_EQ(sheet.NameTeam(1, "beyond the last row"), SheetChange::Refused);
    EXPECT_EQ(sheet.NameTeam(0, "A\tteam"), SheetChange::Changed);
    EXPECT_EQ(sheet.NameTeam(1, "B"), SheetChange::Changed);
    ASSERT_EQ(sheet.Teams().size(), 2u);
    EXPECT_EQ(sheet.Teams()[0], (ScoreTeam{"A team", Points(1)}));

    // The name is cleaned before comparing, so "A team " equals the stored name. A blank rename is
    // Refused rather than clearing the name.
    EXPECT_EQ(sheet.NameTeam(0, "A team "), SheetChange::Unchanged);
    EXPECT_EQ(sheet.NameTeam(0, "\t"), SheetChange::Refused);
    EXPECT_EQ(sheet.NameTeam(0, "Alpha"), SheetChange::Changed);
    EXPECT_EQ(sheet.Teams()[0].name, "Alpha");
    // Two teams may share a name; the rows tell them apart.
    EXPECT_EQ(sheet.NameTeam(2, "B"), SheetChange::Changed);

    EXPECT_EQ(sheet.RemoveTeam(3), SheetChange::Refused);
    // Removing row 0 moves the others up, so the "B" from row 1 is now row 0.
    EXPECT_EQ(sheet.RemoveTeam(0), SheetChange::Changed);
    ASSERT_EQ(sheet.Teams().size(), 2u);
    EXPECT_EQ(sheet.Teams()[0].name, "B");
}

TEST(ScoreSheet, StopsAddingTeamsAtItsLimit) {
    ScoreSheet sheet;
    for (std::size_t t = 0; t < ScoreSheet::kMostTeams; ++t) {
        ASSERT_EQ(sheet.NameTeam(t, "t" + std::to_string(t)), SheetChange::Changed);
    }
    // With kMostTeams rows filled, the empty last row no longer takes a name.
    EXPECT_EQ(sheet.NameTeam(ScoreSheet::kMostTeams, "one too many"), SheetChange::Refused);
    EXPECT_EQ(sheet.Teams().size(), ScoreSheet::kMostTeams);
}

TEST(ScoreSheet, TakesPointsOnlyInARoundThatHasStarted) {
    ScoreSheet sheet;
    ASSERT_EQ(sheet.NameTeam(0, "A"), SheetChange::Changed);
    // Rounds are numbered from 1 and must already be started, so before any StartRound even round
    // 1 is out of range.
    EXPECT_EQ(sheet.SetPoints(0, 1, "7"), SheetChange::Refused);
    ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    EXPECT_EQ(sheet.Rounds(), 2);
    // Each StartRound adds an empty cell to every existing team.
    EXPECT_EQ(sheet.Teams()[0].points, Points(2));

    EXPECT_EQ(sheet.SetPoints(0, 0, "7"), SheetChange::Refused);
    EXPECT_EQ(sheet.SetPoints(0, 3, "7"), SheetChange::Refused);
    // Team 1 does not exist, so setting its cell is Refused rather than adding a team.
    EXPECT_EQ(sheet.SetPoints(1, 1, "7"), SheetChange::Refused);
    EXPECT_EQ(sheet.SetPoints(0, 1, "7.5"), SheetChange::Changed);
    EXPECT_EQ(sheet.SetPoints(0, 1, "7,5"), SheetChange::Refused);
    // Fullwidth "７．５" reads as the same 15 half points already stored, so nothing changes.
    EXPECT_EQ(sheet.SetPoints(0, 1, "７．５"), SheetChange::Unchanged);
    EXPECT_EQ(sheet.SetPoints(0, 2, "0.5"), SheetChange::Changed);
    EXPECT_EQ(sheet.Teams()[0].points, (Points{15, 1}));
    // Total sums half points: 15 + 1 = 16. A row with no team totals 0.
    EXPECT_EQ(sheet.Total(0), 16);
    EXPECT_EQ(sheet.Total(1), 0);

    EXPECT_EQ(sheet.SetPoints(0, 1, std::optional<HalfPoints>(-1)), SheetChange::Refused);
    // A value given directly must lie in 0..kMostHalfPoints, the same range ReadCell allows.
    EXPECT_EQ(sheet.SetPoints(0, 1, std::optional<HalfPoints>(kMostHalfPoints + 1)), SheetChange::Refused);
    // A blank cell clears the score to nullopt, and that counts as a change.
    EXPECT_EQ(sheet.SetPoints(0, 1, " "), SheetChange::Changed);
    EXPECT_EQ(sheet.Teams()[0].points, (Points{std::nullopt, 1}));

    // A team added later has a cell in every round so far.
    ASSERT_EQ(sheet.NameTeam(1, "B"), SheetChange::Changed);
    EXPECT_EQ(sheet.Teams()[1].points, Points(2));
}

TEST(ScoreSheet, StopsAtItsLastRound) {
    ScoreSheet sheet;
    for (int r = 0; r < ScoreSheet::kMostRounds; ++r) ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    EXPECT_EQ(sheet.StartRound(), SheetChange::Refused);
    EXPECT_EQ(sheet.Rounds(), ScoreSheet::kMostRounds);
}

TEST(ScoreSheet, ANewNightHasNoTeamsAndCountsRoundsFromOne) {
    ScoreSheet sheet;
    // A new night on a default sheet is Unchanged. After edits it restores the default sheet, so
    // rounds count from 1 again.
    EXPECT_EQ(sheet.NewNight(), SheetChange::Unchanged);
    ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    ASSERT_EQ(sheet.NameTeam(0, "A"), SheetChange::Changed);
    ASSERT_EQ(sheet.SetPoints(0, 1, "3"), SheetChange::Changed);
    EXPECT_EQ(sheet.NewNight(), SheetChange::Changed);
    EXPECT_EQ(sheet, ScoreSheet());
    ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    EXPECT_EQ(sheet.Rounds(), 1);
}

}  // namespace
