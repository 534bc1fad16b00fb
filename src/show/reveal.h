#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "show/show.h"

/// The ways a covered picture can be revealed to the room, stage by stage.
enum class RevealWay {
    /// Enlarged on one point: 8×, 4×, 2×, then whole.
    Zoom,
    /// A grid of tiles, four more uncovered at each stage in a drawn order.
    Tiles,
    /// Coarse blocks of 64 device pixels, then 32, 16, 8, 4.
    Blocks,
    /// A strong blur, halving at each stage.
    Blur,
};

/// The tiles' grid.
inline constexpr int kRevealTileColumns = 6;
inline constexpr int kRevealTileRows = 4;
/// How many tiles each stage uncovers.
inline constexpr int kRevealTilesPerStage = 4;

/// How many stages `way` has, the whole picture as the last.
[[nodiscard]] int RevealStages(RevealWay way);

/// Where one picture's reveal stands.
struct Reveal {
    RevealWay way = RevealWay::Zoom;
    /// 1..RevealStages(way); the last is the whole picture.
    int stage = 1;
    /// Tiles: every tile's index (row * columns + column), in the order they are uncovered.
    std::vector<int> tileOrder;
    /// Zoom: the point enlarged on, as fractions of the upright picture's width and height.
    double pointX = 0.5;
    double pointY = 0.5;

    [[nodiscard]] bool Whole() const { return stage >= RevealStages(way); }
};

/// A reveal of `way` at its first stage; the tiles' order is drawn with `random`.
[[nodiscard]] Reveal StartReveal(RevealWay way, std::mt19937& random);

/// A forward step during a reveal: the next stage. False when the picture is whole already,
/// so that the step goes on with the show.
bool RevealForward(Reveal& reveal);
/// A back step during a reveal: the stage before. False at the first stage, so that the step
/// goes back in the show.
bool RevealBack(Reveal& reveal);

/// Tiles: which tiles the stage still covers, by index (row * columns + column); all false
/// once whole.
[[nodiscard]] std::vector<bool> CoveredTiles(const Reveal& reveal);
/// Zoom: the enlargement of the stage (8, 4, 2; 1 once whole).
[[nodiscard]] int ZoomFactor(const Reveal& reveal);
/// Blocks: the blocks' side in device pixels (64 … 4; 1 once whole).
[[nodiscard]] int BlockSide(const Reveal& reveal);
/// Blur: the stage's place among the blurred ones (0 the strongest … 4); -1 once whole.
[[nodiscard]] int BlurStage(const Reveal& reveal);

/// True when step `step` of `show` starts covered in a reveal round: a question, the first
/// time it is shown (never the title, an answer, a card or a question shown again with its
/// answer).
[[nodiscard]] bool CoveredInRound(const Show& show, std::int32_t step);
