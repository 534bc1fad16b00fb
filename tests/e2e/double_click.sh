#!/usr/bin/env bash
# A double-click on the picture area is one step, in the real program under X: every
# picture of the quiz is seen once, one per double-click.
# It runs without a session bus, as on a bare machine: the show must not care.
# Usage: double_click.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")"
program=$1

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/a.jpg" $red
solid_jpeg "$quiz/b.jpg" $green
solid_jpeg "$quiz/c.jpg" $blue

start_program "$program"
choose_folder "$quiz"
start_show

# Three double-clicks show three different pictures, and only the fourth the end card; a
# double-click that stepped twice would skip a picture and reach the end card early.
seen=()
for n in 1 2 3; do
  xdotool mousemove --window "$form1" $centre_x $centre_y click --repeat 2 --delay 60 1
  wait_until "picture $n" shows "$form1" $centre_x $centre_y $red $green $blue
  sleep 0.5  # when a second step would have come
  c=$(colour_at "$form1" $centre_x $centre_y)
  for colour in $red $green $blue; do near "$c" $colour && now=$colour; done
  for s in "${seen[@]}"; do [ "$s" != "$now" ] || fail "picture $n was seen before: a double-click stepped twice"; done
  seen+=("$now")
done
shows "$form1" 10 $((menu + 10)) $black && fail "the end card came early"
xdotool mousemove --window "$form1" $centre_x $centre_y click --repeat 2 --delay 60 1
wait_until "the end card" shows "$form1" 10 $((menu + 10)) $black
has_light_pixels "$form1" 300x60+307+$((menu + 288)) || fail "no text on the end card"

exit_from_menu
echo "PASS"
