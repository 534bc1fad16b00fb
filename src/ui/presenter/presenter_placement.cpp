#include "presenter/presenter_placement.h"

#include <initializer_list>

namespace {

bool Valid(int screen, int count) {
    return screen >= 0 && screen < count;
}

/// A screen other than `avoid`: `first` when it qualifies, then `second`, then the lowest.
int OtherScreen(int count, int avoid, int first, int second) {
    for (const int candidate : {first, second}) {
        if (Valid(candidate, count) && candidate != avoid) return candidate;
    }
    for (int screen = 0; screen < count; ++screen) {
        if (screen != avoid) return screen;
    }
    return -1;
}

}  // namespace

PresenterPlace ChoosePresenterPlace(const ScreenSituation& screens, PlaceReason reason) {
    using Mode = PresenterPlace::Mode;
    if (screens.count <= 0) return {};
    // Plugged in beside the one screen they shared: the view stays with the presenter, as
    // it was, and the room's window goes to the new screen at its next F5.
    const bool justPlugged =
        reason == PlaceReason::ScreenAdded && Valid(screens.view, screens.count) && screens.view == screens.room;
    if (screens.count == 1 || justPlugged) {
        if (screens.roomFullScreen) return {Mode::Hidden, screens.room};
        return {Mode::Windowed, screens.room};
    }
    return {Mode::FullScreen, OtherScreen(screens.count, screens.room, screens.view, screens.primary)};
}

int RoomScreenForFullScreen(const ScreenSituation& screens) {
    if (screens.count < 2 || screens.view != screens.room || !Valid(screens.view, screens.count)) return screens.room;
    return OtherScreen(screens.count, screens.view, -1, -1);
}
