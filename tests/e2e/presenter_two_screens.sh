#!/usr/bin/env bash
# The presenter view on a machine with two screens: P puts it on the screen that the main
# window is not on; the keyboard stays with the main window, whose keys still step the show.
# Usage: presenter_two_screens.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1280x800x24 -screen 1 1280x800x24" "$(realpath "$1")"
program=$1

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/red.jpg" $red

start_program "$program"
choose_folder "$quiz"
start_show

presenter_on() {  # presenter_on SCREEN: the presenter view is mapped on that X screen
  xdotool search --screen "$1" --onlyvisible --name '^発表者ビュー$'
}
xdotool windowfocus --sync "$form1"
xdotool key p
wait_until "the presenter view on the other screen" presenter_on 1
presenter_on 0 >/dev/null && fail "the presenter view is on the main window's screen"
presenter=$(presenter_on 1)
# It shows what the room sees: the start card.
DISPLAY=${DISPLAY%.*}.1 wait_until "the start card in the presenter view" \
  shows "$presenter" 250 40 $black

# The main window keeps the keyboard: Space steps the show.
[ "$(xdotool getwindowfocus)" = "$form1" ] || fail "the presenter view took the keyboard focus"
xdotool key space
wait_until "the picture" shows "$form1" $centre_x $centre_y $red
DISPLAY=${DISPLAY%.*}.1 wait_until "the picture in the presenter view" \
  shows "$presenter" 250 190 $red

# P again closes it; the show goes on.
xdotool key p
wait_until "the presenter view to close" bash -c "! xdotool search --screen 1 --onlyvisible --name '^発表者ビュー\$'"
shows "$form1" $centre_x $centre_y $red || fail "closing the presenter view changed the show"

exit_from_menu
echo "PASS"
