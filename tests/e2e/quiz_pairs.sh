#!/usr/bin/env bash
# Runs the sample quiz (examples/quiz) in the real program with タイトルあり and 答あり both
# ticked: the title picture must come first and every question must be followed directly by
# its answer. Each sample picture has a background colour of its own (examples/make_quiz.sh),
# so the colour in a corner of the picture area tells which one is on screen.
# Usage: quiz_pairs.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")"
program=$1

quiz=$(realpath "$(dirname "$0")/../../examples/quiz")
[ "$(cd "$quiz" && ls)" = "$(printf '%s\n' 00_title.jpg 01_q.jpg 02_a.jpg 03_q.jpg 04_a.jpg 05_q.jpg 06_a.jpg)" ] ||
  fail "the sample quiz is not the one this test knows"
before=$(cd "$quiz" && find . -printf '%p %s %T@ %m\n' | sort)

# picture_shown X Y: the number of the sample picture whose colour is at that point of form1.
picture_shown() {
  local c
  c=$(colour_at "$form1" "$1" "$2") && quiz_picture "$c"
}
# shows_other_than N X Y: a sample picture other than number N is on screen.
shows_other_than() {
  local now
  now=$(picture_shown "$2" "$3") && [ "$now" != "$1" ]
}

start_program "$program"
choose_folder "$quiz"
# タイトルあり (CheckBox2) and 答あり (CheckBox1).
click "$form2" 30 296
click "$form2" 174 296
start_show

# A corner of the picture area, clear of the centred text; the 800 x 600 pictures fill it.
x=60
y=$((menu + 40))
shown=()
last=none
for step in 1 2 3 4 5 6 7; do
  click "$form1" $centre_x $centre_y
  wait_until "picture $step" shows_other_than "$last" $x $y
  last=$(picture_shown $x $y)
  shown+=("$last")
done
echo "shown: ${shown[*]}"

expect_title_then_pairs "${shown[@]}"
[ "$(printf '%s\n' "${shown[@]}" | sort -u | wc -l)" = 7 ] || fail "not every picture was shown once: ${shown[*]}"

# The click after the last picture shows the end card and brings the settings window back.
click "$form1" $centre_x $centre_y
wait_until "the end card" shows "$form1" 10 $((menu + 10)) $black
wait_until "the settings window to return" visible_window 設定
exit_from_menu

after=$(cd "$quiz" && find . -printf '%p %s %T@ %m\n' | sort)
[ "$before" = "$after" ] || fail "the quiz folder changed"
echo "PASS"
