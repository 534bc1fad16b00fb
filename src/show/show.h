#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

/// The one slide show of a run: the pictures of the last scan and where the show stands.
struct Show {
    /// Full paths of the accepted pictures, in name order (see name_order.h).
    std::vector<std::filesystem::path> FileList;
    /// File names for display, entry i naming FileList[i] right after a scan.
    std::vector<std::filesystem::path> Names;
    /// How many pictures of FileList the show uses (may be trimmed by a pair start).
    std::int32_t SlideCount = 0;
    /// Entry s is the FileList index of the picture shown at step s.
    std::vector<std::int32_t> SlideOrder;
    /// -1: start card next; 0..SlideCount-1: that step's picture next; otherwise the end card.
    std::int32_t SlidePos = -1;
    /// True from a start until the end card has been drawn.
    bool ShowRunning = false;
    /// True when the last forward step failed and emptied the picture area, so the card or
    /// picture that was on screen before it (that of step SlidePos - 1) is gone; going back
    /// then shows that one again instead of the one before it. Cleared by every step that
    /// succeeds, forward or back.
    bool LastStepFailed = false;
    /// How the show was started: pairs (答あり) and a title picture (タイトルあり); and, for
    /// pairs, the questions alone first, then the answers card, then each question again with
    /// its answer. They tell each step's part in the quiz (step_roles.h).
    bool Pairs = false;
    bool Titled = false;
    bool AnswersAtEnd = false;
};

/// The SlideOrder entry of the answers card, between the questions and the answers.
inline constexpr std::int32_t kAnswersCardEntry = -2;
