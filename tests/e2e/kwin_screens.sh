#!/usr/bin/env bash
# The presenter's second screen pulled out mid-show and plugged in again, on KDE's compositor
# (KWin disables the output as it would for a pulled cable): the show and its step go on, the
# view is out of sight, and stays so when the screen comes back; one P then shows the view
# full screen there again, and a second one closes it.
# Usage: kwin_screens.sh PATH_TO_SORIMBEL KWIN_HELPERS_FOLDER
set -euo pipefail
source "$(dirname "$0")/kwin_lib.sh"
e2e_under_kwin "${2:-}" "$(realpath "$1")"
program=$1
laptop=Virtual-0
projector=Virtual-1

quiz=$work/quiz
mkdir -p "$quiz"
colours=(220,30,30 30,200,30 30,30,220 230,200,30 200,30,200)
for i in "${!colours[@]}"; do
  convert -size 800x600 "xc:rgb(${colours[i]})" -quality 95 "$quiz/$i.jpg"
done
# step OUTPUT: Space, and a new one of the pictures shows in the middle of OUTPUT.
last=none
shows_a_new_picture() {
  local c i
  c=$(colour_on "$1" 640 400) || return 1
  for i in "${!colours[@]}"; do
    if near "$c" "${colours[i]}"; then [ "$i" != "$last" ] && echo "$i" && return 0; fi
  done
  return 1
}
step() {
  key space
  wait_until "a new picture on $1" shows_a_new_picture "$1"
  last=$(shows_a_new_picture "$1")
}
# out_of_sight TITLE: no window of that title is shown.
out_of_sight() { no_window "$1" || [ "$(window visible "$1")" = false ]; }

# The program's requests are logged, for what the desktop was asked when a check fails.
start_program "$program" WAYLAND_DEBUG=client
choose_folder "$quiz"
start_plain_show
key F5
wait_until "the show full screen on $laptop" is_fullscreen_on Sorimbel "$laptop"
step "$laptop"
key p
wait_until "the presenter view full screen on $projector" is_fullscreen_on 発表者ビュー "$projector"

# The presenter's screen pulled out: the show goes on where it is, the view is out of sight.
unplug_output "$projector"
wait_until "the view out of sight" out_of_sight 発表者ビュー
is_fullscreen_on Sorimbel "$laptop" || fail "the show left full screen on $laptop: $(windows_json)"
focus Sorimbel
wait_until "the show's window with the keyboard" is_focused Sorimbel
step "$laptop"

# Plugged in again: nothing comes back by itself, and the show stays as it was.
plug_output "$projector"
sleep 1
out_of_sight 発表者ビュー || fail "the view came back by itself: $(windows_json)"
is_fullscreen_on Sorimbel "$laptop" || fail "plugging in moved the show: $(windows_json)"
step "$laptop"

# One P shows the view again on the presenter's screen; a second one closes it.
is_focused Sorimbel || fail "the show's window lost the keyboard: $(windows_json)"
key p
wait_until "the presenter view full screen on $projector after one P" is_fullscreen_on 発表者ビュー "$projector"
alone_on "$laptop" Sorimbel || fail "the room sees more than the show: $(windows_json)"
focus Sorimbel
wait_until "the show's window with the keyboard" is_focused Sorimbel
key p
wait_until "the presenter view to close" out_of_sight 発表者ビュー
is_fullscreen_on Sorimbel "$laptop" || fail "closing the view moved the show: $(windows_json)"
step "$laptop"

close_program
echo "PASS"
