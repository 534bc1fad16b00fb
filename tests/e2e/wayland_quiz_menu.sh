#!/usr/bin/env bash
# The quiz round's switches reached from the presenter view on Wayland (sway), where a menu is
# a popup of the window it opens over: the picture's menu opened in the full-screen presenter
# view, its クイズ submenu, and what it turns on shows on the room's picture on the other output.
# Usage: wayland_quiz_menu.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800,1024x768 "$(realpath "$1")"
program=$1
laptop=HEADLESS-1
projector=HEADLESS-2

quiz=$(realpath "$(dirname "$0")/../../examples/quiz")
start_program "$program"
choose_folder "$quiz"
start_plain_show
key F5
wait_until "the show full screen on $laptop" is_fullscreen_on Sorimbel "$laptop"
key space
key p
wait_until "the presenter view full screen on $projector" is_fullscreen_on 発表者ビュー "$projector"

# dark_on OUTPUT X Y: a dark plate's pixel there (the plate darkens whatever is under it).
dark_on() {
  local c
  c=$(colour_on "$1" "$2" "$3") || return 1
  IFS=, read -r r g b <<<"$c"
  ((r < 110 && g < 110 && b < 110))
}
# The plates: a tenth of the area's height (80 px) a quarter of that from its edges; sampled
# beside their digits.
top_right() { dark_on "$laptop" 1256 60; }
top_left() { dark_on "$laptop" 24 60; }
top_right && fail "a countdown shows before it was started"
top_left && fail "a number shows before it was turned on"

swaymsg '[title="^発表者ビュー$"] focus' >/dev/null
wait_until "the presenter view with the keyboard" is_focused 発表者ビュー
# ツール, クイズ: its first item starts the countdown.
key Menu Down Down Right Return
wait_until "the countdown on the room's picture" top_right
# Then, past 10秒長く, 10秒短く and the length, 問題ごとに and 問題番号.
key Menu Down Down Right Down Down Down Down Return
wait_until "the question number on the room's picture" top_left
alone_on "$projector" 発表者ビュー || fail "the menu stayed on the presenter's output: $(windows_json)"

close_program
echo "PASS"
