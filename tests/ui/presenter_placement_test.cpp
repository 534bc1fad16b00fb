/*
 * Table-driven tests of where the presenter view goes. Each case gives a ScreenSituation, a reason
 * and the expected place. The first test checks the mode ChoosePresenterPlace picks, and its
 * screen unless the view is hidden. It also checks that a full-screen view is never placed on the
 * room's screen. The second test checks which screen RoomScreenForFullScreen sends the room's show
 * to.
 */
#include <gtest/gtest.h>

#include "presenter/presenter_placement.h"

namespace {

using Mode = PresenterPlace::Mode;

// One placement case; `what` is streamed into every failure message so the failing row can be
// found.
struct PlaceCase {
    const char* what;
    ScreenSituation screens;
    PlaceReason reason;
    PresenterPlace expected;
};

// ScreenSituation: count, room, view, primary, roomFullScreen.
const PlaceCase kPlaceCases[] = {
    {"one screen, windowed show: a window beside it", {1, 0, 0, 0, false}, PlaceReason::Opened, {Mode::Windowed, 0}},
    {"one screen, full-screen show: out of the room's sight",
     {1, 0, 0, 0, true},
     PlaceReason::Opened,
     {Mode::Hidden, 0}},
    {"one screen left after a pull: hidden under the full-screen show",
     {1, 0, 0, 0, true},
     PlaceReason::ScreenRemoved,
     {Mode::Hidden, 0}},
    {"two screens: full screen on the other one", {2, 0, 0, 0, true}, PlaceReason::Opened, {Mode::FullScreen, 1}},
    {"two screens, show on the second: the first", {2, 1, 1, 0, false}, PlaceReason::Opened, {Mode::FullScreen, 0}},
    {"the show moved onto the view's screen: the view moves",
     {2, 1, 1, 1, true},
     PlaceReason::Opened,
     {Mode::FullScreen, 0}},
    {"the view keeps its own screen among three", {3, 0, 2, 0, true}, PlaceReason::Opened, {Mode::FullScreen, 2}},
    {"among three, the primary one when the view must move",
     {3, 1, 1, 2, true},
     PlaceReason::Opened,
     {Mode::FullScreen, 2}},
    {"a projector plugged in beside a windowed show: the view stays a window",
     {2, 0, 0, 0, false},
     PlaceReason::ScreenAdded,
     {Mode::Windowed, 0}},
    {"a projector plugged in beside a full-screen show: the view stays hidden",
     {2, 0, 0, 0, true},
     PlaceReason::ScreenAdded,
     {Mode::Hidden, 0}},
    {"a third screen while the two are apart: nothing moves",
     {3, 1, 0, 0, true},
     PlaceReason::ScreenAdded,
     {Mode::FullScreen, 0}},
    {"no screen at all", {0, -1, -1, -1, false}, PlaceReason::ScreenRemoved, {Mode::Hidden, 0}},
};

// Every row of kPlaceCases is checked in one loop, so a failure names its row only through `what`.
TEST(PresenterPlacement, TheRoomNeverSeesTheView) {
    for (const PlaceCase& c : kPlaceCases) {
        const PresenterPlace place = ChoosePresenterPlace(c.screens, c.reason);
        EXPECT_EQ(place.mode, c.expected.mode) << c.what;
        // The screen of a hidden place is not compared, so the 0 given for hidden rows carries no
        // weight.
        if (place.mode != Mode::Hidden) {
            EXPECT_EQ(place.screen, c.expected.screen) << c.what;
        }
        // Whatever the case, a full-screen view is never on the room's screen.
        if (place.mode == Mode::FullScreen) {
            // Checked on every row, including ScreenAdded ones: for "a third screen while the two
            // are apart", room is 1 and the view stays on 0.
            EXPECT_NE(place.screen, c.screens.room) << c.what;
        }
    }
}

// Each case gives a situation and the screen index the full-screen show should take. For "sharing
// the laptop after a plug-in", room and view are both on screen 0 of 2, so the show goes to 1.
TEST(PresenterPlacement, F5TakesTheShowAwayFromTheView) {
    const struct {
        const char* what;
        ScreenSituation screens;
        int expected;
    } cases[] = {
        {"one screen: its own", {1, 0, 0, 0, false}, 0},
        {"apart already: its own", {2, 1, 0, 0, false}, 1},
        {"sharing the laptop after a plug-in: the projector", {2, 0, 0, 0, false}, 1},
        {"sharing the second of three: the first other", {3, 1, 1, 0, true}, 0},
        {"no view: its own", {2, 0, -1, 0, false}, 0},
    };
    // The reason is not an input here; only the situation decides.
    for (const auto& c : cases) EXPECT_EQ(RoomScreenForFullScreen(c.screens), c.expected) << c.what;
}

}  // namespace
