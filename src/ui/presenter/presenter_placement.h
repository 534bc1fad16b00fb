#pragma once

/// Why the presenter view's place is being chosen again.
enum class PlaceReason {
    /// P opened it.
    Opened,
    /// The room's window changed screen, state or size.
    RoomChanged,
    /// A screen was plugged in.
    ScreenAdded,
    /// A screen was pulled out.
    ScreenRemoved,
};

/// Where the presenter view goes.
struct PresenterPlace {
    enum class Mode { Hidden, Windowed, FullScreen };
    Mode mode = Mode::Hidden;
    /// Index of its screen, meaningful unless Hidden.
    int screen = 0;
    friend bool operator==(const PresenterPlace&, const PresenterPlace&) = default;
};

/// What the screens look like to the presenter view. Screens are indexes 0..count-1; a
/// negative index is no screen.
struct ScreenSituation {
    int count = 1;
    /// The screen of the window the room sees.
    int room = 0;
    /// The screen the presenter view is on now (the presenter's own screen), if any.
    int view = -1;
    /// The screen the desktop calls its primary one.
    int primary = 0;
    /// Whether the room's window is full screen.
    bool roomFullScreen = false;
};

/// The room never sees the view: with two screens or more it goes full screen on one the
/// room's window is not on, keeping its own screen when it can; with one screen it is a
/// normal window only while the room's window is not full screen. A screen just plugged in
/// beside the one they share is taken for the projector: the view stays as it was on its
/// screen, and the room's window goes to the new one at its next F5.
[[nodiscard]] PresenterPlace ChoosePresenterPlace(const ScreenSituation& screens, PlaceReason reason);

/// The screen the room's window goes full screen on (F5) while the presenter view is open:
/// its own, unless the view is there and another screen exists.
[[nodiscard]] int RoomScreenForFullScreen(const ScreenSituation& screens);
