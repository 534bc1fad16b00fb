/*
 * Checks where ScoreFilePath puts the scores file: under XDG_DATA_HOME when that is an absolute
 * path, else under HOME's .local/share, and nowhere when neither gives an absolute folder.
 */
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "show/score_place.h"

namespace {

TEST(ScoreFilePath, IsInTheUsersDataFolder) {
    const struct {
        const char* xdg_data_home;
        const char* home;
        std::optional<std::filesystem::path> file;
    } cases[] = {
        {"/data", "/home/u", "/data/sorimbel/scores.tsv"},
        {"/data/", "/home/u", "/data/sorimbel/scores.tsv"},
        {nullptr, "/home/u", "/home/u/.local/share/sorimbel/scores.tsv"},
        {"", "/home/u", "/home/u/.local/share/sorimbel/scores.tsv"},
        {"relative/data", "/home/u", "/home/u/.local/share/sorimbel/scores.tsv"},
        {"~/data", "/home/u", "/home/u/.local/share/sorimbel/scores.tsv"},
        {"/data", nullptr, "/data/sorimbel/scores.tsv"},
        {nullptr, nullptr, std::nullopt},
        {"relative", "relative", std::nullopt},
        {nullptr, "", std::nullopt},
    };
    // A relative or "~" data home falls back to HOME, and a trailing slash makes no difference.
    // With no usable data home, an unset, empty or relative HOME gives nullopt.
    for (const auto& c : cases) {
        EXPECT_EQ(ScoreFilePath(c.xdg_data_home, c.home), c.file)
            << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
