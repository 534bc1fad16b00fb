#include "presenter_placement.h"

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
    if (screens.count == 1) {
        if (screens.roomFullScreen) return {Mode::Hidden, 0};
        return {Mode::Windowed, 0};
    }
    // Plugged in beside the one screen they shared: the view stays with the presenter.
    if (reason == PlaceReason::ScreenAdded && Valid(screens.view, screens.count) && screens.view == screens.room) {
        return {Mode::FullScreen, screens.view};
    }
    return {Mode::FullScreen, OtherScreen(screens.count, screens.room, screens.view, screens.primary)};
}

int RoomScreenForFullScreen(const ScreenSituation& screens) {
    if (screens.count < 2 || screens.view != screens.room || !Valid(screens.view, screens.count)) return screens.room;
    return OtherScreen(screens.count, screens.view, -1, -1);
}
