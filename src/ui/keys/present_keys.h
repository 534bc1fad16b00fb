#pragma once

class QKeyEvent;

/// What a key pressed on the main window asks for.
enum class PresentKey {
    None,
    Forward,
    Back,
    ToggleFullScreen,
    EnterFullScreen,
    LeaveFullScreen,
    BlankBlack,
    BlankWhite,
    TogglePresenter,
    Menu,
    // The quiz round's keys (round_control.h).
    Countdown,
    EachQuestion,
    CountdownLonger,
    CountdownShorter,
    Numbers,
    // Guess the picture (reveal_control.h).
    Reveal,
    RevealRound,
    // The keys at a glance (key_help.h).
    KeyHelp,
};

/// The presenter's keys, as remotes send them: Space, Right, Down, PageDown, Return and Enter
/// go forward; Left, Up, PageUp and Backspace go back; F11 toggles fullscreen, F5 (also with
/// Shift) enters it, Escape leaves it; B or "." blanks the area black, W white; P opens or
/// closes the presenter view; the menu key opens the picture's menu. T starts, pauses and
/// resumes the countdown, Shift+T switches "each question by itself"; + and - (also on the
/// keypad) lengthen and shorten it; N switches the question numbers. R covers the picture on screen for a reveal
/// or shows it whole, Shift+R switches the reveal round. ? and F1 show the keys at a glance.
/// Chords with Ctrl, Alt or
/// Meta, and auto-repeats of a held key, ask for nothing.
[[nodiscard]] PresentKey PresentKeyFor(const QKeyEvent& event);
