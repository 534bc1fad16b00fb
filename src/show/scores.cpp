/*
 * Holds the sheet and cleans what the host types. Each edit returns a SheetChange and leaves the
 * sheet as it was when Refused. The text SetPoints reads through ReadCell and then defers to the
 * optional one, which checks HasCell and the range, so every cell stays within 0..kMostHalfPoints.
 * CleanTeamName works on decoded code points, so the trim and the length cap count characters, not
 * bytes.
 */
#include "show/scores.h"

#include <algorithm>

#include "show/utf8.h"

namespace {

/// Characters that would break a line or a column of the file, or that show as nothing.
bool IsBreaking(char32_t c) {
    // Covers the tab and line break (C0), DEL and the C1 controls.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == U'\u2028' || c == U'\u2029';
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

}  // namespace

std::string CleanTeamName(std::string_view text) {
    std::u32string kept;
    bool space_pending = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = DecodeUtf8(text, at);
        // A byte that does not decode becomes U+FFFD and advances one byte, so decoding resumes at
        // the next.
        const char32_t code = c ? c->code : U'\uFFFD';
        at += c ? c->length : 1;
        if (IsBreaking(code)) {
            space_pending = true;
            continue;
        }
        // A run becomes one space, and none at the start or beside a space: "A\t\tB" and "A\t B"
        // both give "A B".
        if (space_pending && !kept.empty() && !IsSpace(code) && !IsSpace(kept.back())) kept += U' ';
        space_pending = false;
        kept += code;
    }
    std::size_t first = 0;
    while (first < kept.size() && IsSpace(kept[first])) ++first;
    // The cap applies after the leading spaces go; a cut that ends on a space is trimmed further,
    // leaving fewer than kMostNameLength.
    std::size_t end = std::min(kept.size(), first + ScoreSheet::kMostNameLength);
    while (end > first && IsSpace(kept[end - 1])) --end;
    std::string name;
    for (std::size_t i = first; i < end; ++i) AppendUtf8(name, kept[i]);
    return name;
}

std::int64_t ScoreSheet::Total(std::size_t team) const {
    std::int64_t total = 0;
    if (team >= teams_.size()) return total;
    // An empty cell adds 0; 50 rounds of at most 199 999 stay far inside int64.
    for (const auto& points : teams_[team].points) total += points.value_or(0);
    return total;
}

SheetChange ScoreSheet::NameTeam(std::size_t team, std::string_view text) {
    std::string name = CleanTeamName(text);
    if (team == teams_.size()) {
        if (name.empty()) return SheetChange::Unchanged;
        if (teams_.size() >= kMostTeams) return SheetChange::Refused;
        teams_.push_back({std::move(name), std::vector<std::optional<HalfPoints>>(rounds_)});
        return SheetChange::Changed;
    }
    // Only one past the last row adds a team; further is refused.
    if (team > teams_.size() || name.empty()) return SheetChange::Refused;
    if (teams_[team].name == name) return SheetChange::Unchanged;
    teams_[team].name = std::move(name);
    return SheetChange::Changed;
}

SheetChange ScoreSheet::SetPoints(std::size_t team, int round, std::string_view text) {
    const CellEntry entry = ReadCell(text);
    switch (entry.kind) {
    case CellEntry::Kind::Empty:
        return SetPoints(team, round, std::nullopt);
    case CellEntry::Kind::Points:
        return SetPoints(team, round, entry.points);
    case CellEntry::Kind::Refused:
        break;
    }
    return SheetChange::Refused;
}

SheetChange ScoreSheet::SetPoints(std::size_t team, int round, std::optional<HalfPoints> points) {
    if (!HasCell(team, round)) return SheetChange::Refused;
    if (points && (*points < 0 || *points > kMostHalfPoints)) return SheetChange::Refused;
    // Rounds count from 1, cells from 0; HasCell has already checked both indices.
    auto& cell = teams_[team].points[round - 1];
    if (cell == points) return SheetChange::Unchanged;
    cell = points;
    return SheetChange::Changed;
}

SheetChange ScoreSheet::RemoveTeam(std::size_t team) {
    if (team >= teams_.size()) return SheetChange::Refused;
    teams_.erase(teams_.begin() + static_cast<std::ptrdiff_t>(team));
    return SheetChange::Changed;
}

SheetChange ScoreSheet::StartRound() {
    if (rounds_ >= kMostRounds) return SheetChange::Refused;
    ++rounds_;
    // Each row gets an empty cell, so every points vector stays rounds_ long.
    for (auto& team : teams_) team.points.emplace_back();
    return SheetChange::Changed;
}

SheetChange ScoreSheet::NewNight() {
    // An empty sheet reports Unchanged, so the keeper writes nothing.
    if (rounds_ == 0 && teams_.empty()) return SheetChange::Unchanged;
    rounds_ = 0;
    teams_.clear();
    return SheetChange::Changed;
}

bool ScoreSheet::HasCell(std::size_t team, int round) const {
    return team < teams_.size() && round >= 1 && round <= rounds_;
}
