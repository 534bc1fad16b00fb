#pragma once

/// What the quiz host has turned on for this run (never saved): all off at first.
struct RoundSwitches {
    /// A number in a corner of the room's picture.
    bool numbers = false;
    /// Every question starts its countdown as it is shown.
    bool eachQuestion = false;
    /// A pair show runs its questions first and their answers after 答え合わせ (from the next
    /// start).
    bool answersAtEnd = false;
};
