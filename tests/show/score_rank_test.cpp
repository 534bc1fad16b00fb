/*
 * Checks MakeScoreCard, which ranks a sheet's teams by total, best first. Teams with equal totals
 * share a rank and keep their order in the sheet. The next rank skips past a tie, so three teams
 * at rank 1 are followed by rank 4. The card also records the last round that has any score.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/score_rank.h"

namespace {

/// A sheet of teams "A", "B", … in this order, each with these cells (in the sheet's text:
/// "" is no score) over `rounds` rounds.
ScoreSheet SheetOf(int rounds, const std::vector<std::vector<std::string>>& cells) {
    // Every round is started first, so any cell index below rounds is accepted. Then teams are
    // named A, B, … by row and their cells are filled as text.
    ScoreSheet sheet;
    for (int r = 0; r < rounds; ++r) EXPECT_EQ(sheet.StartRound(), SheetChange::Changed);
    for (std::size_t t = 0; t < cells.size(); ++t) {
        EXPECT_EQ(sheet.NameTeam(t, std::string(1, static_cast<char>('A' + t))), SheetChange::Changed);
        for (std::size_t r = 0; r < cells[t].size(); ++r) {
            // Only a refusal fails here; an empty cell may report any other outcome.
            EXPECT_NE(sheet.SetPoints(t, static_cast<int>(r) + 1, cells[t][r]), SheetChange::Refused);
        }
    }
    return sheet;
}

struct RankCase {
    const char* name;
    int rounds;
    std::vector<std::vector<std::string>> cells;
    // Totals are in half points, so a single score of "5" prints as 10.
    std::string card;  // "rank name total" per line, best first
    // The last round in which any team has a score. A zero counts as a score; a started round with
    // only blank cells does not. It is 0 when no team has a score.
    int after_round;
};

const RankCase kRanks[] = {
    {"no teams", 3, {}, "", 0},
    {"no rounds yet", 0, {{}, {}}, "1A0 1B0", 0},
    {"one team", 1, {{"5"}}, "1A10", 1},
    {"all different, best last in the sheet", 1, {{"1"}, {"2"}, {"3"}}, "1C6 2B4 3A2", 1},
    {"a tie at the top", 1, {{"5"}, {"9"}, {"9"}, {"2"}}, "1B18 1C18 3A10 4D4", 1},
    {"a tie in the middle", 1, {{"9"}, {"5"}, {"7"}, {"7"}, {"1"}}, "1A18 2C14 2D14 4B10 5E2", 1},
    {"a tie at the end", 1, {{"0"}, {"9"}, {"5"}, {"0"}}, "1B18 2C10 3A0 3D0", 1},
    {"all equal, in the sheet's order", 2, {{"1", "2"}, {"3", ""}, {"", "3"}}, "1A6 1B6 1C6", 2},
    {"three tied, then the next rank skips them", 1, {{"4"}, {"4"}, {"4"}, {"1"}}, "1A8 1B8 1C8 4D2", 1},
    {"half points tell teams apart", 2, {{"3.5", "3.5"}, {"7", ""}, {"7", "0.5"}}, "1C15 2A14 2B14", 2},
    {"no score counts as nothing", 3, {{"", "", "2"}, {"1", "", ""}}, "1A4 2B2", 3},
    // Round 3 has started but has no scores: the totals still stand after round 2.
    {"a round without scores yet", 3, {{"1", "2", ""}, {"2", "", ""}}, "1A6 2B4", 2},
    {"a zero is a score", 2, {{"0", "0"}}, "1A0", 2},
};

// Joins each line as rank, name and total with no separator, and separates lines with one space;
// for example rank 1, "B", 18 gives "1B18".
std::string CardText(const ScoreCard& card) {
    std::string text;
    for (const auto& line : card.lines) {
        if (!text.empty()) text += ' ';
        text += std::to_string(line.rank) + line.name + std::to_string(line.total);
    }
    return text;
}

TEST(MakeScoreCard, RanksByTotalWithTiesSharingARank) {
    for (const auto& c : kRanks) {
        const ScoreSheet sheet = SheetOf(c.rounds, c.cells);
        const ScoreCard card = MakeScoreCard(sheet);
        EXPECT_EQ(CardText(card), c.card) << c.name;
        EXPECT_EQ(card.after_round, c.after_round) << c.name;
        for (const auto& line : card.lines) {
            // Each line must point at a real row whose name and total match the sheet.
            ASSERT_LT(line.team, sheet.Teams().size()) << c.name;
            EXPECT_EQ(line.name, sheet.Teams()[line.team].name) << c.name;
            EXPECT_EQ(line.total, sheet.Total(line.team)) << c.name;
        }
    }
}

TEST(MakeScoreCard, KeepsTheSheetsOrderAmongManyTies) {
    ScoreSheet sheet;
    ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    // Totals cycle 0, 1, 2 over 200 teams, so each total is shared by 66 or 67 teams. Within a
    // tie, lines must follow row order.
    for (std::size_t t = 0; t < 200; ++t) {
        ASSERT_EQ(sheet.NameTeam(t, "t" + std::to_string(t)), SheetChange::Changed);
        ASSERT_EQ(sheet.SetPoints(t, 1, std::optional<HalfPoints>(static_cast<HalfPoints>(t % 3))),
                  SheetChange::Changed);
    }
    const ScoreCard card = MakeScoreCard(sheet);
    ASSERT_EQ(card.lines.size(), 200u);
    for (std::size_t i = 1; i < card.lines.size(); ++i) {
        const auto& before = card.lines[i - 1];
        const auto& line = card.lines[i];
        ASSERT_GE(before.total, line.total);
        if (before.total == line.total) {
            EXPECT_LT(before.team, line.team);
            EXPECT_EQ(before.rank, line.rank);
        } else {
            // When the total drops, the rank is the position counted from 1. For example, the
            // first team at total 1 follows the 66 teams at total 2 and ranks 67.
            EXPECT_EQ(line.rank, static_cast<int>(i) + 1);
        }
    }
}

}  // namespace
