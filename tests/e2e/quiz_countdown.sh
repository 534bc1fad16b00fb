#!/usr/bin/env bash
# The countdown the room sees, in the real program on a real X server: T shows it in the top
# right corner of the picture and it counts down; a step ends it; with "each question by
# itself" (Shift+T) the next question starts its own, as a remote's forward button would.
# Usage: quiz_countdown.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")"
program=$1

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/a.jpg" $red
solid_jpeg "$quiz/b.jpg" $red
solid_jpeg "$quiz/c.jpg" $red

start_program "$program"
choose_folder "$quiz"
start_show
click "$form1" $centre_x $centre_y
wait_until "the first picture" shows "$form1" $centre_x $centre_y $red

# The plate: a tenth of the area's height (61 px), a quarter of that from its top and right
# edges; sampled right of its digits.
plate_x=812
plate_y=$((menu + 45))
under_plate() { shows "$form1" $plate_x $plate_y 73,10,10; }
bare() { shows "$form1" $plate_x $plate_y $red; }
# plate_pixels: the plate's pixels as text, to tell one second from the next.
plate_pixels() {
  import -window "$form1" "$work/plate.png" 2>/dev/null || return 1
  convert "$work/plate.png" -crop "100x61+716+$((menu + 15))" +repage -depth 8 rgb:- | md5sum
}

bare || fail "a corner is drawn before T"
xdotool windowfocus --sync "$form1"
xdotool key t
wait_until "the countdown's plate" under_plate
first=$(plate_pixels)
changed() { [ "$(plate_pixels)" != "$first" ]; }
wait_until "the countdown to count down" changed
second=$(plate_pixels)
sleep 1.2
[ "$(plate_pixels)" != "$second" ] || fail "the countdown stopped"

# T pauses it: the same second stays.
xdotool key t
sleep 0.3
held=$(plate_pixels)
sleep 1.3
[ "$(plate_pixels)" = "$held" ] || fail "the paused countdown moved on"

# A step ends it; with each question by itself the next question starts one.
click "$form1" $centre_x $centre_y
wait_until "the countdown to end with the step" bare
xdotool key shift+t
click "$form1" $centre_x $centre_y
wait_until "the next question's own countdown" under_plate

exit_from_menu
echo "PASS"
