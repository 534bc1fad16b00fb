#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "show/scores.h"

/// One line of the score card.
struct ScoreCardLine {
    int rank = 0;          ///< 1 for the best total; equal totals share a rank: 1, 2, 2, 4
    std::size_t team = 0;  ///< the team's row in the sheet
    std::string name;
    std::int64_t total = 0;  ///< half points

    friend bool operator==(const ScoreCardLine&, const ScoreCardLine&) = default;
};

/// What the room sees when the host shows the scores.
struct ScoreCard {
    /// The last round any team has a score in, 0 when there is none: the totals stand after
    /// it. A round that has started but has no scores yet has changed nothing on the card.
    int after_round = 0;
    /// Every team, best total first; equal totals in the sheet's order.
    std::vector<ScoreCardLine> lines;
};

/// Ranks the sheet's teams by total (standard competition ranking).
[[nodiscard]] ScoreCard MakeScoreCard(const ScoreSheet& sheet);
