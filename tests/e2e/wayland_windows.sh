#!/usr/bin/env bash
# The real program on Wayland (sway) with two outputs, driven by the keyboard alone: at start
# 設定 is in front; the sample quiz with タイトルあり and 答あり runs through; the presenter view
# goes full screen on the output the show is not on, and follows when the show's window moves
# to the other output; ツール brings 設定 above the full-screen picture.
# Usage: wayland_windows.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800,1024x768 "$(realpath "$1")"
program=$1
laptop=HEADLESS-1
projector=HEADLESS-2

quiz=$(realpath "$(dirname "$0")/../../examples/quiz")
[ "$(cd "$quiz" && ls)" = "$(printf '%s\n' 00_title.jpg 01_q.jpg 02_a.jpg 03_q.jpg 04_a.jpg 05_q.jpg 06_a.jpg)" ] ||
  fail "the sample quiz is not the one this test knows"

# The program's requests are logged, so that the test can see the parents it names.
start_program "$program" WAYLAND_DEBUG=client
wait_until "設定 with the keyboard" is_focused 設定
[ "$(topmost_on "$(window output 設定)")" = 設定 ] || fail "設定 is covered: $(windows_json)"

# The folder dialog cancelled: the keyboard comes back to 設定 (to フォルダ指定, one Tab on from
# the list, where choose_folder starts).
key Tab space
wait_until "the folder dialog" is_focused 検索フォルダ指定
key Escape
wait_until "the folder dialog to close" no_window 検索フォルダ指定
wait_until "設定 with the keyboard after cancel" is_focused 設定
shift_tab
choose_folder "$quiz"
[ "$(window inhibit Sorimbel)" = false ] || fail "idling is inhibited before any show"
tick_both_and_start
# The compositor is kept from idling (blanking the projector) while the show runs.
wait_until "idling inhibited during the show" inhibits_idle Sorimbel
key F5
wait_until "the show full screen on $laptop" is_fullscreen_on Sorimbel "$laptop"


step "$laptop"
step "$laptop"

# P: the view on the other output, nothing of it on the show's.
shot "$laptop" "$work/before.png"
key p
wait_until "the presenter view full screen on $projector" is_fullscreen_on 発表者ビュー "$projector"
is_fullscreen_on Sorimbel "$laptop" || fail "the show's window moved"
alone_on "$laptop" Sorimbel || fail "another window is on the show's output: $(windows_json)"
unchanged_since "$laptop" "$work/before.png" || fail "the presenter view shows on the show's output"
step "$laptop"

# The show's window goes to the other output: the view makes way to the one it left.
swaymsg '[title="^Sorimbel$"] move container to output '"$projector" >/dev/null
wait_until "the presenter view on $laptop" is_fullscreen_on 発表者ビュー "$laptop"
wait_until "the show full screen on $projector" is_fullscreen_on Sorimbel "$projector"
alone_on "$projector" Sorimbel || fail "another window is on the show's new output: $(windows_json)"
# Keys pressed in the view act as in the show's window.
step "$projector"
step "$projector"
step "$projector"
step "$projector"
echo "shown: ${shown[*]}"
expect_title_then_pairs "${shown[@]}"

# ツール from the picture's own menu (the menu bar is hidden in full screen), pressed on the
# picture: 設定 comes above the full-screen picture. (sway gives the keyboard to no window
# that maps over a full-screen one; other desktops do.)
settings_above() {  # settings_above OUTPUT
  has_window 設定 && [ "$(window output 設定)" = "$1" ] && [ "$(topmost_on "$1")" = 設定 ] &&
    [ "$(window visible 設定)" = true ]
}
swaymsg '[title="^Sorimbel$"] focus' >/dev/null
wait_until "the show's window with the keyboard" is_focused Sorimbel
key Menu Down Return
wait_until "設定 above the full-screen picture" settings_above "$projector"
# The same from the presenter view: 設定 comes over the view, where the presenter is.
swaymsg '[title="^設定$"] kill' >/dev/null
wait_until "設定 to close" no_window 設定
swaymsg '[title="^発表者ビュー$"] focus' >/dev/null
wait_until "the presenter view with the keyboard" is_focused 発表者ビュー
key Menu Down Return
wait_until "設定 above the presenter view" settings_above "$laptop"
alone_on "$projector" Sorimbel || fail "設定 shows to the room: $(windows_json)"

# The end card brings 設定 back as well: close it, then step past the last picture.
swaymsg '[title="^設定$"] kill' >/dev/null
wait_until "設定 to close" no_window 設定
swaymsg '[title="^Sorimbel$"] focus' >/dev/null
wait_until "the show's window with the keyboard" is_focused Sorimbel
key space
wait_until "設定 above the end card" settings_above "$projector"
wait_until "idling allowed again after the show" allows_idle Sorimbel

close_program
# 設定 was always mapped with a parent (the desktop keeps it above that window); the presenter
# view never (the desktop would keep it above the full-screen picture).
toplevels_mapped | sort | uniq -c
toplevels_mapped | grep -qx 設定 && fail "設定 was mapped without a parent"
toplevels_mapped | grep -qx "設定 parent" || fail "設定 was never mapped"
toplevels_mapped | grep -q "^発表者ビュー parent" && fail "the presenter view was mapped with a parent"
toplevels_mapped | grep -qx 発表者ビュー || fail "the presenter view was never mapped"
echo "PASS"
