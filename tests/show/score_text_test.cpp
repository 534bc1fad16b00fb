/*
 * Checks the text form of a ScoreSheet. ScoreSheetText writes a heading row, then one
 * tab-separated line per team with a cell per round. ParseScoreSheet reads that text back into an
 * equal sheet. Parsing also accepts what a spreadsheet tends to save: a byte order mark, CR LF,
 * dropped trailing cells, blank rows, padding and "7.0". Anything else throws ScoreFileError,
 * whose message starts with the line number.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/score_error.h"
#include "show/score_file.h"
#include "show/score_text.h"
#include "show/utf8.h"

namespace {

using Points = std::vector<std::optional<HalfPoints>>;

// Team 0 scores 7 and 7.5, team 1 only 0 in round 2, and round 3 is empty for both;
// kTwoTeamsThreeRounds is its exact text.
ScoreSheet TwoTeamsThreeRounds() {
    ScoreSheet sheet;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(sheet.StartRound(), SheetChange::Changed);
    EXPECT_EQ(sheet.NameTeam(0, "クイズ研"), SheetChange::Changed);
    EXPECT_EQ(sheet.NameTeam(1, "Team B"), SheetChange::Changed);
    EXPECT_EQ(sheet.SetPoints(0, 1, "7"), SheetChange::Changed);
    EXPECT_EQ(sheet.SetPoints(0, 2, "7.5"), SheetChange::Changed);
    EXPECT_EQ(sheet.SetPoints(1, 2, "0"), SheetChange::Changed);
    return sheet;
}

// An empty cell is nothing between tabs, so a line ends in a tab when its last round has no score.
const char kTwoTeamsThreeRounds[] =
    "チーム\tラウンド 1\tラウンド 2\tラウンド 3\n"
    "クイズ研\t7\t7.5\t\n"
    "Team B\t\t0\t\n";

TEST(ScoreSheetText, IsAHeadingThenATeamALineWithACellPerRound) {
    EXPECT_EQ(ScoreSheetText(TwoTeamsThreeRounds()), kTwoTeamsThreeRounds);
    // A sheet with no rounds and no teams is written as the heading's first column alone.
    EXPECT_EQ(ScoreSheetText(ScoreSheet()), "チーム\n");
    EXPECT_EQ(ParseScoreSheet(kTwoTeamsThreeRounds), TwoTeamsThreeRounds());
}

TEST(ParseScoreSheet, KeepsTheRoundsThatHaveNoScoresYet) {
    ScoreSheet sheet;
    for (int r = 0; r < 4; ++r) ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    // Rounds are read from the heading, so rounds without scores, or a sheet without teams,
    // survive the round trip.
    EXPECT_EQ(ParseScoreSheet(ScoreSheetText(sheet)).Rounds(), 4);
    ASSERT_EQ(sheet.NameTeam(0, "A"), SheetChange::Changed);
    EXPECT_EQ(ParseScoreSheet(ScoreSheetText(sheet)), sheet);
}

TEST(ParseScoreSheet, TakesWhatASpreadsheetSavesOfIt) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a byte order mark", "\xEF\xBB\xBF" + std::string(kTwoTeamsThreeRounds)},
        {"CR LF line ends", "チーム\tラウンド 1\tラウンド 2\tラウンド 3\r\nクイズ研\t7\t7.5\t\r\nTeam B\t\t0\t\r\n"},
        {"cells left off at the end", "チーム\tラウンド 1\tラウンド 2\tラウンド 3\nクイズ研\t7\t7.5\nTeam B\t\t0\n"},
        {"empty lines and rows",
         "チーム\tラウンド 1\tラウンド 2\tラウンド 3\n\nクイズ研\t7\t7.5\t\n\t\t\t\nTeam B\t\t0\n\n"},
        {"spaces around names and cells",
         "チーム\tラウンド 1\tラウンド 2\tラウンド 3\n クイズ研 \t 7\t7.5 \t\nTeam B\t\t0\t \n"},
        {"7.0 for 7", "チーム\tラウンド 1\tラウンド 2\tラウンド 3\nクイズ研\t7.0\t7.5\t\nTeam B\t\t0.0\t\n"},
    };
    // The catch reports a refusal as a named failure, so one case cannot end the loop before the
    // rest run.
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(ParseScoreSheet(c.text), TwoTeamsThreeRounds()) << c.name;
        } catch (const ScoreFileError& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST(ParseScoreSheet, RefusesWhatThisProgramDidNotWriteAndSaysWhere) {
    // This heading has two rounds, so a team line holds at most three cells.
    const std::string heading = "チーム\tラウンド 1\tラウンド 2\n";
    const struct {
        const char* name;
        std::string text;
        std::string error;  // the start of what() is enough
    } cases[] = {
        {"an empty file", "", "空のファイルです"},
        {"cut short in a line", heading + "A\t7\t7.", "最後の行に行末がありません"},
        {"cut short in the heading", "チーム\tラウ", "最後の行に行末がありません"},
        {"another heading", "Team\tRound 1\n", "1 行目: 得点の表の見出し"},
        {"a CSV", "チーム,ラウンド 1\nA,7\n", "1 行目: 得点の表の見出し"},
        {"rounds out of order", "チーム\tラウンド 2\n", "1 行目: 2 列目が「ラウンド 1」ではありません"},
        {"a total column", "チーム\tラウンド 1\t合計\n", "1 行目: 3 列目が「ラウンド 2」ではありません"},
        {"too many rounds",
         [] {
             std::string text = "チーム";
             // Builds a heading with kMostRounds + 1 round columns, one past the limit.
             for (int r = 1; r <= ScoreSheet::kMostRounds + 1; ++r) text += "\tラウンド " + std::to_string(r);
             return text + "\n";
         }(),
         "1 行目: ラウンドが多すぎます（50 まで）"},
        {"binary data", heading + "A\t7\t\nB\x01\x02\t\t\n", "3 行目: 制御文字があります"},
        {"a NUL byte", heading + std::string("A\0\t7\t\n", 6), "2 行目: 制御文字があります"},
        {"a CR inside a line", heading + "A\rB\t7\t\n", "2 行目: 制御文字があります"},
        {"Latin-1 instead of UTF-8", heading + "Caf\xE9\t7\t\n", "2 行目: UTF-8 のテキストではありません"},
        {"UTF-16, by its NUL bytes", std::string("\xFF\xFE\x41\x00\n", 5), "1 行目: 制御文字があります"},
        {"Shift_JIS", "\x83\x60\x81\x5B\x83\x80\n", "1 行目: UTF-8 のテキストではありません"},
        {"too many columns", heading + "A\t1\t2\n" + "B\t1\t2\t3\n", "3 行目: 列が多すぎます"},
        {"a line of a million tabs", heading + std::string(1 << 20, '\t') + "\n", "2 行目: 列が多すぎます"},
        {"a cell that is no score", heading + "A\t1\t7,5\n", "2 行目: 3 列目「7,5」は得点ではありません"},
        {"a negative cell", heading + "A\t-1\t\n", "2 行目: 2 列目「-1」は得点ではありません"},
        {"a long cell, shortened", heading + "A\t" + std::string(100, 'x') + "\t\n",
         "2 行目: 2 列目「xxxxxxxxxxxxxxxx…」は得点ではありません"},
        {"scores without a name", heading + "A\t1\t\n \t3\t\n", "3 行目: チーム名がありません"},
        {"a name too long", heading + std::string(ScoreSheet::kMostNameLength + 1, 'n') + "\t1\t\n",
         "2 行目: チーム名が長すぎます（256 文字まで）"},
    };
    for (const auto& c : cases) {
        try {
            (void)ParseScoreSheet(c.text);
            // Reaching this line means the text was taken, which every case here must prevent.
            ADD_FAILURE() << c.name << ": taken";
        } catch (const ScoreFileError& error) {
            // Only the prefix is compared. A file whose last line has no line end is refused even
            // when its content would parse. A long cell is quoted cut to 16 characters plus an
            // ellipsis. NUL and CR count as control characters, which is also how UTF-16 text is
            // caught.
            EXPECT_EQ(std::string(error.what()).substr(0, c.error.size()), c.error) << c.name;
        }
    }
}

TEST(ParseScoreSheet, RefusesMoreTeamsThanASheetHolds) {
    std::string text = "チーム\tラウンド 1\n";
    for (std::size_t t = 0; t <= ScoreSheet::kMostTeams; ++t) text += "t" + std::to_string(t) + "\t1\n";
    try {
        (void)ParseScoreSheet(text);
        ADD_FAILURE() << "taken";
    } catch (const ScoreFileError& error) {
        EXPECT_STREQ(error.what(), "10002 行目: チームが多すぎます（10000 まで）");
    }
}

TEST(ParseScoreSheet, ReadsTheFullestSheetWithinTheFilesLimit) {
    ScoreSheet sheet;
    for (int r = 0; r < ScoreSheet::kMostRounds; ++r) ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    std::string widest;
    // kMostNameLength - 1 four-byte emoji plus one more four-byte character reach the name limit
    // with the longest UTF-8 encoding.
    for (std::size_t i = 0; i + 1 < ScoreSheet::kMostNameLength; ++i) widest += "🎉";
    for (std::size_t t = 0; t < ScoreSheet::kMostTeams; ++t) {
        // Every name differs in its last character, so a line read into the wrong row shows.
        std::string name = widest;
        AppendUtf8(name, static_cast<char32_t>(0x10000 + t));
        ASSERT_EQ(sheet.NameTeam(t, name), SheetChange::Changed);
        for (int r = 1; r <= ScoreSheet::kMostRounds; ++r) {
            // Every cell holds kMostHalfPoints, whose text is the longest a score can have.
            ASSERT_EQ(sheet.SetPoints(t, r, std::optional<HalfPoints>(kMostHalfPoints)), SheetChange::Changed);
        }
    }
    const std::string text = ScoreSheetText(sheet);
    // Even this fullest sheet fits within kMostScoreFileBytes, so that limit never refuses a sheet
    // the program can build.
    EXPECT_LE(text.size(), kMostScoreFileBytes);
    EXPECT_EQ(ParseScoreSheet(text), sheet);
}

}  // namespace
