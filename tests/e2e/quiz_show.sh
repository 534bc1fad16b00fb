#!/usr/bin/env bash
# Runs a whole quiz in the real program as a person would: pick a folder in the real dialog
# by typing its path, start the show, click through it, end the program from its menu.
# Usage: quiz_show.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")"
program=$1

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/red.jpg" $red
solid_jpeg "$quiz/blue.JPG" $blue
echo "not a picture" >"$quiz/notes.txt"
before=$(cd "$quiz" && find . -printf '%p %s %T@\n' | sort)

start_program "$program"
choose_folder "$quiz"

# "▼" hides the settings window and shows the start card.
start_show
has_light_pixels "$form1" 580x60+199+$((menu + 288)) || fail "no text on the start card"

# Each click shows the next picture: both, in some order.
click "$form1" $centre_x $centre_y
wait_until "the first picture" shows "$form1" $centre_x $centre_y $red $blue
if shows "$form1" $centre_x $centre_y $red; then second=$blue; else second=$red; fi
click "$form1" $centre_x $centre_y
wait_until "the second picture" shows "$form1" $centre_x $centre_y "$second"
# 640 x 480 is 4:3: it lands at 815 x 612, offset (8, 0).
shows "$form1" 12 $centre_y "$second" || fail "the picture does not reach its left edge"
shows "$form1" 3 $centre_y "$second" && fail "the picture is not fitted"

# The click after the last picture shows the end card and brings the settings window back.
click "$form1" $centre_x $centre_y
wait_until "the end card" shows "$form1" 10 $((menu + 10)) $black
has_light_pixels "$form1" 300x60+307+$((menu + 288)) || fail "no text on the end card"
wait_until "the settings window to return" visible_window 設定

# "終了(&X)" ends the program, although the settings window is open.
exit_from_menu

after=$(cd "$quiz" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the quiz folder changed"
[ ! -e "$HOME/.config/QtProject.conf" ] || fail "the folder dialog kept its history"
echo "PASS"
