#pragma once

class QKeyEvent;

/// What a key pressed on the main window asks for.
enum class PresentKey { None, Forward, Back, ToggleFullScreen, LeaveFullScreen };

/// The presenter's keys, as remotes send them: Space, Right, Down, PageDown, Return and Enter
/// go forward; Left, Up, PageUp and Backspace go back; F11 toggles fullscreen, Escape leaves
/// it. Chords with Ctrl, Alt or Meta, and auto-repeats of a held key, ask for nothing.
[[nodiscard]] PresentKey PresentKeyFor(const QKeyEvent& event);
