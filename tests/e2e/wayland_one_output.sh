#!/usr/bin/env bash
# One output, as with a mirrored projector, on Wayland (sway): the presenter view is a window
# of its own only while the show is not full screen; F5 takes it away, so that the projected
# picture shows nothing of it, and Esc brings it back.
# Usage: wayland_one_output.sh PATH_TO_SORIMBEL PATH_TO_VIRTUAL_POINTER
set -euo pipefail
source "$(dirname "$0")/wayland_lib.sh"
e2e_under_sway 1280x800 "$(realpath "$1")" "$(realpath "$2")"
program=$1
pointer=$2
screen=HEADLESS-1

quiz=$work/quiz
mkdir -p "$quiz"
convert -size 800x600 'xc:rgb(220,30,30)' -quality 95 "$quiz/red.jpg"

# The program's requests are logged, so that the test can see what it asks for the cursor.
start_program "$program" WAYLAND_DEBUG=client
choose_folder "$quiz"
start_plain_show

key p
wait_until "the presenter view as a window" has_window 発表者ビュー
[ "$(window fullscreen 発表者ビュー)" = false ] || fail "the presenter view is full screen on the only output"

# F5: the view goes; the whole output is the show's.
key F5
wait_until "the show full screen" is_fullscreen_on Sorimbel "$screen"
wait_until "the presenter view to make way" no_window 発表者ビュー
alone_on "$screen" Sorimbel || fail "another window is on the output: $(windows_json)"
key space
wait_until "the picture" shows_on "$screen" 640 400 220,30,30

# The mouse pointer over the full-screen picture goes after a moment at rest, and comes back
# when the mouse moves.
start_pointer "$pointer"
point 600 380
wait_until "the cursor over the picture" cursor_shown
wait_until "the cursor to hide over the picture" cursor_hidden
point 620 390
wait_until "the cursor back when the mouse moves" cursor_shown
wait_until "the cursor to hide again" cursor_hidden
shot "$screen" "$work/picture.png"

# P in full screen (closing the view, then opening it again) shows nothing to the room; Esc
# brings the view back.
key p p
sleep 0.5
unchanged_since "$screen" "$work/picture.png" || fail "P changed the projected picture"
no_window 発表者ビュー || fail "the presenter view came over the full-screen picture"
key Escape
wait_until "the show to leave full screen" not_fullscreen Sorimbel
wait_until "the presenter view back" has_window 発表者ビュー
[ "$(window fullscreen 発表者ビュー)" = false ] || fail "the presenter view came back full screen"

key p
wait_until "the presenter view to close" no_window 発表者ビュー
key F5
wait_until "the show full screen again" is_fullscreen_on Sorimbel "$screen"
key Escape
sleep 0.5
no_window 発表者ビュー || fail "the closed presenter view came back"

# A click on the picture steps the show on Wayland too: past the one picture, the end card
# brings 設定 back.
point $(($(window x Sorimbel) + $(window w Sorimbel) / 2)) $(($(window y Sorimbel) + $(window h Sorimbel) / 2))
sleep 0.3
echo click >&9
wait_until "設定 after the end card" has_window 設定

close_program
echo "PASS"
