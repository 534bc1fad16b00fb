#pragma once

#include <filesystem>
#include <optional>

/// Where the evening's scores are kept: "sorimbel/scores.tsv" in $XDG_DATA_HOME, or in
/// $HOME/.local/share when XDG_DATA_HOME is unset, empty or not absolute. None when neither
/// names an absolute folder. Takes the variables' values (null when unset).
[[nodiscard]] std::optional<std::filesystem::path> ScoreFilePath(const char* xdg_data_home, const char* home);

/// ScoreFilePath of this process's environment; the home folder comes from the user database
/// when HOME does not name one.
[[nodiscard]] std::optional<std::filesystem::path> ScoreFilePathHere();

/// The first name beside `file` that nothing has: "scores-2.tsv", "scores-3.tsv" … for
/// "scores.tsv". None when there is none up to a thousand, or the folder cannot be looked in.
[[nodiscard]] std::optional<std::filesystem::path> FreeNameBeside(const std::filesystem::path& file);
