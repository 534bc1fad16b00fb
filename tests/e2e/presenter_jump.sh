#!/usr/bin/env bash
# The host's jump from the presenter view on a machine with two screens: the overview (G)
# shows in the view only, Home and Enter take the room's picture to the title, a question's
# number and Enter to that question, and back goes on from there.
# Usage: presenter_jump.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1280x800x24 -screen 1 1280x800x24" "$(realpath "$1")"
program=$1

# タイトルあり: the first by name is the title, the other two come in either order.
quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/0_title.jpg" $red
solid_jpeg "$quiz/1.jpg" $green
solid_jpeg "$quiz/2.jpg" $blue
overview=28,36,48

start_program "$program"
choose_folder "$quiz"
click "$form2" 30 296
start_show

presenter_on() { xdotool search --screen "$1" --onlyvisible --name '^発表者ビュー$'; }
xdotool windowfocus --sync "$form1"
xdotool key p
wait_until "the presenter view on the other screen" presenter_on 1
presenter=$(presenter_on 1)
xdotool key space
wait_until "the title" shows "$form1" $centre_x $centre_y $red
xdotool key space
first=
for _ in $(seq 50); do
  if shows "$form1" $centre_x $centre_y $green; then first=$green second=$blue; break; fi
  if shows "$form1" $centre_x $centre_y $blue; then first=$blue second=$green; break; fi
  sleep 0.1
done
[ -n "$first" ] || fail "the first question never came"

# The host works in the view: its keys go there.
xdotool windowfocus --sync "$presenter"
on_view() { DISPLAY=${DISPLAY%.*}.1 "$@"; }
xdotool key g
on_view wait_until "the overview in the presenter view" shows "$presenter" 2 2 $overview
shows "$form1" $centre_x $centre_y $first || fail "the room's picture changed as the overview opened"
xdotool key Home Return
wait_until "the jump to the title" shows "$form1" $centre_x $centre_y $red
overview_gone() { ! shows "$presenter" 2 2 $overview; }
on_view wait_until "the overview to close" overview_gone

xdotool key 2 Return
wait_until "the jump to question 2" shows "$form1" $centre_x $centre_y $second
xdotool key Left
wait_until "back to question 1" shows "$form1" $centre_x $centre_y $first

exit_from_menu
echo "PASS"
