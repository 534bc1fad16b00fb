#include "show/score_text.h"

#include <cstddef>
#include <vector>

#include "show/score_error.h"
#include "show/utf8.h"

namespace {

constexpr std::string_view kTeamHeading = "チーム";
constexpr std::string_view kRoundHeading = "ラウンド ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw ScoreFileError(std::to_string(line) + " 行目: " + what);
}

/// The line's tab-separated fields, but no more than one past `most`: that is enough to tell a
/// line of too many, and a line of millions of tabs costs no more.
std::vector<std::string_view> Fields(std::string_view line, std::size_t most) {
    std::vector<std::string_view> fields;
    for (;;) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        // With most 2, "a\tb\tc\td" stops at "a", "b", "c\td": three fields, one too many, and the
        // rest is never split.
        if (tab == std::string_view::npos || fields.size() > most) return fields;
        line.remove_prefix(tab + 1);
    }
}

/// Refuses what no sheet's text holds: control characters other than the tab, and bytes that
/// are not UTF-8.
void CheckText(std::string_view line, std::size_t number) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are left to the UTF-8 check.
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) Fail(number, "制御文字があります（テキストではありません）");
    }
    if (!IsValidUtf8(line)) Fail(number, "UTF-8 のテキストではありません");
}

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), which is right because
    // CheckText has already required valid UTF-8.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

/// At most a few characters of a cell, for a message.
std::string Shortened(std::string_view text) {
    constexpr std::size_t kShown = 16;
    std::size_t at = 0;
    // Each pass steps over a lead byte and its continuation bytes, so the cut never splits a
    // character; "…" is added only when something was left off.
    for (std::size_t shown = 0; at < text.size() && shown < kShown; ++shown) {
        do ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    }
    return at < text.size() ? std::string(text.substr(0, at)) + "…" : std::string(text);
}

int ReadHeading(std::string_view line) {
    // At most 52 fields come back, enough to see more than kMostRounds round columns.
    const auto fields = Fields(line, 1 + ScoreSheet::kMostRounds);
    if (fields[0] != kTeamHeading) Fail(1, "得点の表の見出し（「チーム」「ラウンド 1」…）ではありません");
    if (fields.size() - 1 > static_cast<std::size_t>(ScoreSheet::kMostRounds)) {
        Fail(1, "ラウンドが多すぎます（" + std::to_string(ScoreSheet::kMostRounds) + " まで）");
    }
    for (std::size_t round = 1; round < fields.size(); ++round) {
        // Rounds must be numbered in order from 1, with one space after the word.
        if (fields[round] != std::string(kRoundHeading) + std::to_string(round)) {
            Fail(1, std::to_string(round + 1) + " 列目が「" + std::string(kRoundHeading) + std::to_string(round) +
                        "」ではありません");
        }
    }
    // A heading of "チーム" alone gives no rounds.
    return static_cast<int>(fields.size()) - 1;
}

void ReadTeam(ScoreSheet& sheet, std::string_view line, std::size_t number) {
    // Fewer fields are fine: the row's later cells stay empty, since a new team gets a cell for
    // each started round.
    const std::size_t most = 1 + static_cast<std::size_t>(sheet.Rounds());
    const auto fields = Fields(line, most);
    if (fields.size() > most) {
        Fail(number, "列が多すぎます（チーム名と " + std::to_string(sheet.Rounds()) + " ラウンドまで）");
    }
    bool blank = true;
    for (const auto field : fields) blank = blank && field.empty();
    // Empty lines and lines of tabs alone are skipped.
    if (blank) return;

    // Checked before NameTeam, because cleaning would cut a long name silently.
    if (CodePoints(fields[0]) > ScoreSheet::kMostNameLength) {
        Fail(number, "チーム名が長すぎます（" + std::to_string(ScoreSheet::kMostNameLength) + " 文字まで）");
    }
    const std::size_t team = sheet.Teams().size();
    // NameTeam would refuse this too, but without a message that says why.
    if (team >= ScoreSheet::kMostTeams) {
        Fail(number, "チームが多すぎます（" + std::to_string(ScoreSheet::kMostTeams) + " まで）");
    }
    // A name that cleans to nothing, such as spaces alone, comes back Unchanged.
    if (sheet.NameTeam(team, fields[0]) != SheetChange::Changed) Fail(number, "チーム名がありません");
    for (std::size_t round = 1; round < fields.size(); ++round) {
        // An empty cell clears an already empty cell (Unchanged); only a refused text fails.
        if (sheet.SetPoints(team, static_cast<int>(round), fields[round]) == SheetChange::Refused) {
            Fail(number, std::to_string(round + 1) + " 列目「" + Shortened(fields[round]) + "」は得点ではありません");
        }
    }
}

}  // namespace

std::string ScoreSheetText(const ScoreSheet& sheet) {
    std::string text(kTeamHeading);
    for (int round = 1; round <= sheet.Rounds(); ++round) {
        text += '\t';
        text += kRoundHeading;
        text += std::to_string(round);
    }
    text += '\n';
    for (const auto& team : sheet.Teams()) {
        text += team.name;
        for (const auto& points : team.points) {
            text += '\t';
            // An empty cell is still written, so every row has one cell per round.
            if (points) text += PointsText(*points);
        }
        text += '\n';
    }
    return text;
}

ScoreSheet ParseScoreSheet(std::string_view text) {
    // ScoreSheetText always writes at least the heading line, so an empty file was not written by
    // it.
    if (text.empty()) throw ScoreFileError("空のファイルです");
    // With a final "\n", find below always succeeds, and remove_prefix(end + 1) never passes the
    // end.
    if (text.back() != '\n') throw ScoreFileError("最後の行に行末がありません（ファイルが途中で切れています）");
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    ScoreSheet sheet;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Only a final "\r" goes; one elsewhere fails CheckText.
        if (line.ends_with('\r')) line.remove_suffix(1);
        CheckText(line, number);
        if (number == 1) {
            const int rounds = ReadHeading(line);
            // ReadHeading has capped the count at kMostRounds, so no StartRound here is refused.
            for (int round = 0; round < rounds; ++round) (void)sheet.StartRound();
        } else {
            ReadTeam(sheet, line, number);
        }
    }
    return sheet;
}
