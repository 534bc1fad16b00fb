#!/usr/bin/env bash
# The real program on KDE's compositor (KWin) with two outputs, driven by the keyboard alone:
# at start 設定 is in front with the keyboard, and has it back whether the folder dialog is
# cancelled or accepted; the sample quiz with タイトルあり and 答あり runs through, and KWin is
# kept from idling meanwhile; the presenter view goes full screen on the output the show is
# not on, without a pixel of the room's output changing and without taking the keyboard from
# the show; ツール and the end card bring 設定 above the full-screen picture, with the keyboard.
# Usage: kwin_windows.sh PATH_TO_SORIMBEL KWIN_HELPERS_FOLDER
set -euo pipefail
source "$(dirname "$0")/kwin_lib.sh"
e2e_under_kwin "${2:-}" "$(realpath "$1")"
program=$1
laptop=Virtual-0
projector=Virtual-1

quiz=$(realpath "$(dirname "$0")/../../examples/quiz")
[ "$(cd "$quiz" && ls)" = "$(printf '%s\n' 00_title.jpg 01_q.jpg 02_a.jpg 03_q.jpg 04_a.jpg 05_q.jpg 06_a.jpg)" ] ||
  fail "the sample quiz is not the one this test knows"

# The program's requests are logged, so that the test can see the parents it names.
start_program "$program" WAYLAND_DEBUG=client
wait_until "設定 with the keyboard" is_focused 設定
[ "$(topmost_on "$(window output 設定)")" = 設定 ] || fail "設定 is covered: $(windows_json)"
[ "$(window parent 設定)" = Sorimbel ] || fail "KWin does not keep 設定 with the main window: $(windows_json)"

# The folder dialog cancelled with Escape: 設定 has the keyboard again, not the main window.
key Tab space
wait_until "the folder dialog" is_focused 検索フォルダ指定
key Escape
wait_until "the folder dialog to close" no_window 検索フォルダ指定
wait_until "設定 with the keyboard after Escape" is_focused 設定
shift_tab
choose_folder "$quiz"
goes_idle || fail "KWin was kept from idling before any show"
tick_both_and_start
# KWin is kept from idling (blanking the projector) while the show runs.
wait_until "idling inhibited during the show" stays_awake
key F5
wait_until "the show full screen on $laptop" is_fullscreen_on Sorimbel "$laptop"


step "$laptop"
step "$laptop"

# P: the view on the other output, nothing of it on the show's; the show's window keeps the
# keyboard, as the next Space must step the room's picture whatever the presenter's screen
# shows.
shot "$laptop" "$work/before.png"
key p
wait_until "the presenter view full screen on $projector" is_fullscreen_on 発表者ビュー "$projector"
is_fullscreen_on Sorimbel "$laptop" || fail "the show's window moved"
alone_on "$laptop" Sorimbel || fail "another window is on the show's output: $(windows_json)"
unchanged_since "$laptop" "$work/before.png" || fail "the presenter view shows on the show's output"
# KWin gives the keyboard to a window as it maps it, which the view now is.
wait_until "the show's window to keep the keyboard" is_focused Sorimbel
step "$laptop"
is_focused Sorimbel || fail "the presenter view took the keyboard from the show: $(windows_json)"

# The show's window sent to the other output: the view makes way to the one it left.
by_title Sorimbel 'workspace.sendClientToScreen(c, 1);' || fail "no main window to send"
wait_until "the presenter view on $laptop" is_fullscreen_on 発表者ビュー "$laptop"
wait_until "the show full screen on $projector" is_fullscreen_on Sorimbel "$projector"
alone_on "$projector" Sorimbel || fail "another window is on the show's new output: $(windows_json)"
is_focused Sorimbel || fail "the show's window lost the keyboard on its way: $(windows_json)"
step "$projector"
step "$projector"
step "$projector"
step "$projector"
echo "shown: ${shown[*]}"
expect_title_then_pairs "${shown[@]}"

# ツール from the picture's own menu (the menu bar is hidden in full screen), pressed on the
# picture: 設定 comes above the full-screen picture, with the keyboard.
settings_above() {  # settings_above OUTPUT
  has_window 設定 && [ "$(window output 設定)" = "$1" ] && [ "$(topmost_on "$1")" = 設定 ] && is_focused 設定
}
key Menu Down Return
wait_until "設定 above the full-screen picture" settings_above "$projector"
# The same from the presenter view: 設定 comes over the view, where the presenter is.
close_window 設定
wait_until "設定 to close" no_window 設定
focus 発表者ビュー
wait_until "the presenter view with the keyboard" is_focused 発表者ビュー
key Menu Down Return
wait_until "設定 above the presenter view" settings_above "$laptop"
alone_on "$projector" Sorimbel || fail "設定 shows to the room: $(windows_json)"

# The end card brings 設定 back as well: close it, then step past the last picture.
close_window 設定
wait_until "設定 to close" no_window 設定
focus Sorimbel
wait_until "the show's window with the keyboard" is_focused Sorimbel
key space
wait_until "設定 above the end card" settings_above "$projector"
wait_until "idling allowed again after the show" goes_idle

close_program
# 設定 was always mapped with a parent (the desktop keeps it above that window); the presenter
# view never (the desktop would keep it above the full-screen picture).
toplevels_mapped | sort | uniq -c
toplevels_mapped | grep -qx 設定 && fail "設定 was mapped without a parent"
toplevels_mapped | grep -qx "設定 parent" || fail "設定 was never mapped"
toplevels_mapped | grep -q "^発表者ビュー parent" && fail "the presenter view was mapped with a parent"
toplevels_mapped | grep -qx 発表者ビュー || fail "the presenter view was never mapped"
echo "PASS"
