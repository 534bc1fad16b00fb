#!/usr/bin/env bash
# A projector plugged in and pulled out mid-show, on Wayland (a nested sway whose outputs are
# windows of another, so that they can really go and come): the show and its step go on, the
# presenter view keeps to the presenter's screen, and F5 is all it takes to put the show on
# the projector again. P always does what the presenter sees it do.
# Usage: wayland_outputs.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway nested:1 "$(realpath "$1")"
program=$1
laptop=WL-1

quiz=$work/quiz
mkdir -p "$quiz"
colours=(220,30,30 30,200,30 30,30,220 230,200,30)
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

start_program "$program"
choose_folder "$quiz"
start_plain_show

# One screen: P opens the view as a window. A projector plugged in: the view stays on the
# laptop's screen, and so does the show's window.
key p
wait_until "the presenter view as a window" has_window 発表者ビュー
projector=$(plug_output)
sleep 1
window_on 発表者ビュー "$laptop" || fail "the presenter view left the laptop: $(windows_json)"
window_on Sorimbel "$laptop" && not_fullscreen Sorimbel || fail "the show's window was moved: $(windows_json)"

# F5: the show full screen on the projector, the view full screen on the laptop.
swaymsg '[title="^Sorimbel$"] focus' >/dev/null
key F5
wait_until "the show full screen on $projector" is_fullscreen_on Sorimbel "$projector"
alone_on "$projector" Sorimbel || fail "the room sees more than the show: $(windows_json)"
wait_until "the presenter view full screen on the laptop" is_fullscreen_on 発表者ビュー "$laptop"
step "$projector"

# The projector pulled out: the show goes on on the laptop, the view makes way. (sway keeps
# the projector's workspace behind the laptop's own until the user switches to it.)
unplug_output "$projector"
wait_until "the show on the laptop" window_on Sorimbel "$laptop"
wait_until "the view to make way for the show" no_window 発表者ビュー
is_fullscreen_on Sorimbel "$laptop" || fail "the show left full screen: $(windows_json)"
swaymsg '[title="^Sorimbel$"] focus' >/dev/null
step "$laptop"

# Plugged in again: F5 puts the show back on the projector, and the view on the laptop.
projector=$(plug_output)
sleep 1
is_fullscreen_on Sorimbel "$laptop" || fail "plugging in moved the show: $(windows_json)"
swaymsg '[title="^Sorimbel$"] focus' >/dev/null
key F5
wait_until "the show full screen on $projector" is_fullscreen_on Sorimbel "$projector"
wait_until "the presenter view full screen on the laptop" is_fullscreen_on 発表者ビュー "$laptop"
alone_on "$projector" Sorimbel || fail "the room sees more than the show: $(windows_json)"
step "$projector"

# Pulled out and plugged in once more with the view open: it stays out of sight, and one P
# then shows it on the projector, nothing of it on the show's screen; the next P closes it.
unplug_output "$projector"
wait_until "the show on the laptop" window_on Sorimbel "$laptop"
wait_until "the view to make way for the show" no_window 発表者ビュー
projector=$(plug_output)
sleep 1
no_window 発表者ビュー || fail "the view came back by itself: $(windows_json)"
swaymsg '[title="^Sorimbel$"] focus' >/dev/null
shot "$laptop" "$work/before.png"
key p
wait_until "the presenter view full screen on $projector" is_fullscreen_on 発表者ビュー "$projector"
is_fullscreen_on Sorimbel "$laptop" || fail "P moved the show: $(windows_json)"
unchanged_since "$laptop" "$work/before.png" || fail "P showed something on the show's screen"
key p
wait_until "the presenter view to close" no_window 発表者ビュー

close_program
echo "PASS"
