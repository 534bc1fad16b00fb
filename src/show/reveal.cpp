/*
 * Keeps a picture's reveal as a stage from 1 to RevealStages(way). RevealForward and RevealBack
 * move it and return false at either end, so the caller moves the show instead. The way-specific
 * helpers turn the stage into what to draw, each giving its no-effect value once Whole().
 */
#include "show/reveal.h"

#include <algorithm>
#include <numeric>

#include "show/step_roles.h"

int RevealStages(RevealWay way) {
    switch (way) {
    case RevealWay::Zoom:
        return 4;
    case RevealWay::Tiles:
        // 6 × 4 tiles at 4 per stage gives 6 stages, the sixth whole.
        return kRevealTileColumns * kRevealTileRows / kRevealTilesPerStage;
    case RevealWay::Blocks:
    case RevealWay::Blur:
        return 6;
    }
    return 1;
}

Reveal StartReveal(RevealWay way, std::mt19937& random) {
    Reveal reveal;
    reveal.way = way;
    if (way == RevealWay::Tiles) {
        reveal.tileOrder.resize(kRevealTileColumns * kRevealTileRows);
        std::iota(reveal.tileOrder.begin(), reveal.tileOrder.end(), 0);
        std::shuffle(reveal.tileOrder.begin(), reveal.tileOrder.end(), random);
    }
    return reveal;
}

bool RevealForward(Reveal& reveal) {
    if (reveal.Whole()) return false;
    ++reveal.stage;
    return true;
}

bool RevealBack(Reveal& reveal) {
    if (reveal.stage <= 1) return false;
    --reveal.stage;
    return true;
}

std::vector<bool> CoveredTiles(const Reveal& reveal) {
    std::vector<bool> covered(kRevealTileColumns * kRevealTileRows, false);
    if (reveal.Whole()) return covered;
    // The first stage already shows a few tiles: something to guess from.
    const std::size_t shown = static_cast<std::size_t>(reveal.stage) * kRevealTilesPerStage;
    // At stage 2, tileOrder[0..7] are shown and the other 16 stay covered; stage 5 leaves 4
    // covered.
    for (std::size_t i = shown; i < reveal.tileOrder.size(); ++i) covered[reveal.tileOrder[i]] = true;
    return covered;
}

int ZoomFactor(const Reveal& reveal) {
    // Stage 1 gives 8, stage 2 gives 4, stage 3 gives 2; stage 4 is whole, so the shift never runs
    // past 2.
    return reveal.Whole() ? 1 : 8 >> (reveal.stage - 1);
}

int BlockSide(const Reveal& reveal) {
    return reveal.Whole() ? 1 : 64 >> (reveal.stage - 1);
}

int BlurStage(const Reveal& reveal) {
    return reveal.Whole() ? -1 : reveal.stage - 1;
}

bool CoveredInRound(const Show& show, std::int32_t step) {
    const StepRole role = RoleOf(show, step);
    return role.kind == StepRole::Kind::Question && !role.again;
}
