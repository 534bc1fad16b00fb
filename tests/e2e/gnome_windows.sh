#!/usr/bin/env bash
# The real program on GNOME (GNOME Shell, native Wayland) with two monitors, driven by the
# keyboard alone: at start 設定 is in front with the keyboard, and has it again after the
# folder dialog is cancelled or accepted; the sample quiz with タイトルあり and 答あり runs
# through full screen, the screen saver held off meanwhile; the presenter view goes full screen
# on the other monitor without taking the keyboard or a pixel of the room's; ツール and the end
# card bring 設定 above the full-screen picture, with the keyboard.
# Usage: gnome_windows.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"
e2e_under_gnome 1280x800,1024x768 "$(realpath "$1")"
program=$1

quiz=$(realpath "$(dirname "$0")/../../examples/quiz")
[ "$(cd "$quiz" && ls)" = "$(printf '%s\n' 00_title.jpg 01_q.jpg 02_a.jpg 03_q.jpg 04_a.jpg 05_q.jpg 06_a.jpg)" ] ||
  fail "the sample quiz is not the one this test knows"

start_program "$program"
wait_until "設定 with the keyboard" is_focused 設定
[ "$(topmost_on "$(window output 設定)")" = 設定 ] || fail "設定 is covered: $(windows_json)"
[ "$(window parent 設定)" = Sorimbel ] || fail "設定 is not the main window's child: $(windows_json)"

# The folder dialog cancelled with Escape, then accepted: 設定 has the keyboard each time.
open_folder_dialog
key Escape
wait_until "the folder dialog to close" no_window 検索フォルダ指定
wait_until "設定 with the keyboard after Escape" is_focused 設定
# The focus is on フォルダ指定 now.
choose_folder "$quiz" space
allows_idle || fail "idling is inhibited before any show"
# ▼ and the ticks are keys in 設定: the show starting shows they reached it.
tick_both_and_start
wait_until "idling inhibited during the show" inhibits_idle
key F5
fullscreen_somewhere() { [ "$(window fullscreen Sorimbel)" = true ]; }
wait_until "the show full screen" fullscreen_somewhere
room=$(window output Sorimbel)
presenter=$(outputs | grep -vx "$room")
echo "the room's monitor: $room, the presenter's: $presenter"
[ "$room" = Meta-0 ] || fail "F5 took the show away from the monitor it was on: $(windows_json)"

# picture_on OUTPUT X Y: the number of the sample picture whose colour is at that point.
picture_on() {
  local c
  c=$(colour_on "$1" "$2" "$3") && quiz_picture "$c"
}
# shows_other_than PICTURE OUTPUT X Y: another picture is there; it goes into `now`.
shows_other_than() {
  now=$(picture_on "$2" "$3" "$4") && [ "$now" != "$1" ]
}
# step OUTPUT: Space, and the picture that then shows on OUTPUT goes into `shown`. The 4:3
# pictures are fitted with bars at the sides: (w/2, 40) is in the picture, clear of its text.
shown=()
last=none
step() {
  local x
  x=$(($(window w Sorimbel) / 2))
  key space
  wait_until "picture $((${#shown[@]} + 1))" shows_other_than "$last" "$1" "$x" 40
  last=$now
  shown+=("$last")
}

step "$room"
step "$room"

# P: the view full screen on the other monitor; the room's is left as it was, to the pixel,
# and its window keeps the keyboard.
wait_until "the room's window with the keyboard" is_focused Sorimbel
shot "$room" "$work/before.png"
mark=$(mark_now)
key p
wait_until "the presenter view full screen on $presenter" is_fullscreen_on 発表者ビュー "$presenter"
is_fullscreen_on Sorimbel "$room" || fail "the show's window moved: $(windows_json)"
# Mutter gives every new window the keyboard as it maps, whatever the client asks: the room's
# must have it back at once (the view holds it for a moment at most) and keep it.
sleep 2
# held_longest FOCUS_CHANGES: the longest the view held the keyboard, in ms (the view holding
# it still counts as for ever).
held_longest() {
  awk '{ if (view) { held = $1 - since; if (held > most) most = held }
         view = ($2 == "発表者ビュー"); since = $1 }
       END { if (view) most = 999999; print most + 0 }' <<<"$1"
}
changes=$(focus_since "$mark")
echo "the keyboard after P (ms, window): $(tr '\n' ';' <<<"$changes")"
(($(held_longest "$changes") <= 1500)) && is_focused Sorimbel ||
  fail "the presenter view took the keyboard: $(tr '\n' ';' <<<"$changes") (ms after P; $(focused_window) has it now)"
alone_on "$room" Sorimbel || fail "another window is on the room's monitor: $(windows_json)"
unchanged_since "$room" "$work/before.png" || fail "the room's monitor changed when the view opened"
echo "shown after P (ms, window, monitor): $(placed_since "$mark" | tr '\n' ';')"
[ -z "$(shown_on_since "$mark" "$room" Sorimbel)" ] ||
  fail "another window was shown on the room's monitor, if only for a moment: $(shown_on_since "$mark" "$room" Sorimbel)"
[ "$(window parent 発表者ビュー)" = null ] || fail "the presenter view is a child window: $(windows_json)"
step "$room"
step "$room"
step "$room"
step "$room"
step "$room"
echo "shown: ${shown[*]}"
[ "${shown[0]}" = 0 ] || fail "the title picture is not first: ${shown[*]}"
for k in 1 3 5; do
  q=${shown[k]}
  ((q % 2 == 1)) || fail "step $((k + 1)) is not a question: ${shown[*]}"
  [ "${shown[k + 1]}" = $((q + 1)) ] || fail "question $q is not followed by its answer: ${shown[*]}"
done
is_focused Sorimbel || fail "the room's window lost the keyboard during the show: $(focused_window) has it"

# ツール from the picture's own menu (the menu bar is hidden in full screen): 設定 comes above
# the full-screen picture, with the keyboard.
settings_above() {  # settings_above OUTPUT
  has_window 設定 && [ "$(window output 設定)" = "$1" ] && [ "$(topmost_on "$1")" = 設定 ] &&
    [ "$(window visible 設定)" = true ]
}
key Menu Down Return
wait_until "設定 above the full-screen picture" settings_above "$room"
wait_until "設定 with the keyboard after ツール" is_focused 設定
is_fullscreen_on Sorimbel "$room" || fail "the show left full screen: $(windows_json)"

# The end card brings 設定 back as well: close it, then step past the last picture.
gnome_eval 'global.sorimbelTests.close("設定")' >/dev/null
wait_until "設定 to close" no_window 設定
activate Sorimbel
wait_until "the show's window with the keyboard" is_focused Sorimbel
key space
wait_until "設定 above the end card" settings_above "$room"
wait_until "設定 with the keyboard at the end card" is_focused 設定
wait_until "idling allowed again after the show" allows_idle

close_program
echo "PASS"
