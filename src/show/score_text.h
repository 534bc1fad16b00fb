#pragma once

#include <string>
#include <string_view>

#include "show/scores.h"

/// The sheet as the score file holds it, UTF-8 and tab-separated so that a spreadsheet opens
/// it: a heading line "チーム", "ラウンド 1" … "ラウンド N" (its columns are the round count,
/// which the teams' lines cannot tell when the last rounds have no scores yet), then a line
/// per team: its name and a cell per round, "7", "7.5" or empty. Every line ends in "\n".
[[nodiscard]] std::string ScoreSheetText(const ScoreSheet& sheet);

/// Reads what ScoreSheetText wrote, and what a spreadsheet saves of it again: a UTF-8 byte
/// order mark, "\r\n" line ends, cells left off at a line's end, empty lines and spaces around
/// a name are taken. Throws ScoreFileError, naming the line, for anything this program did not
/// write: another heading, a control character (binary data), bytes that are not UTF-8, more
/// columns than rounds, a cell that is no score, a line with scores and no name, a name
/// longer than a sheet keeps, more teams or rounds than a sheet holds, or a last line without
/// its line end (a file cut short).
[[nodiscard]] ScoreSheet ParseScoreSheet(std::string_view text);
