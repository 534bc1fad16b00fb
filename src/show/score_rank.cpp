/*
 * Builds the score card in one pass over the teams, finding the latest round with any score and
 * each team's total. stable_sort keeps tied teams in sheet order, and equal totals then take the
 * previous rank, so totals 30, 20, 20, 10 rank 1, 2, 2, 4.
 */
#include "show/score_rank.h"

#include <algorithm>

ScoreCard MakeScoreCard(const ScoreSheet& sheet) {
    ScoreCard card;
    const auto& teams = sheet.Teams();
    for (std::size_t t = 0; t < teams.size(); ++t) {
        const auto& points = teams[t].points;
        // Scans back only to the latest round found so far, so later teams stop early.
        for (std::size_t r = points.size(); r > static_cast<std::size_t>(card.after_round); --r) {
            if (points[r - 1]) {
                card.after_round = static_cast<int>(r);
                break;
            }
        }
        card.lines.push_back({0, t, teams[t].name, sheet.Total(t)});
    }
    std::stable_sort(card.lines.begin(), card.lines.end(),
                     [](const ScoreCardLine& a, const ScoreCardLine& b) { return a.total > b.total; });
    for (std::size_t i = 0; i < card.lines.size(); ++i) {
        const bool tied = i > 0 && card.lines[i].total == card.lines[i - 1].total;
        card.lines[i].rank = tied ? card.lines[i - 1].rank : static_cast<int>(i) + 1;
    }
    return card;
}
