#!/usr/bin/env bash
# On X11 under a real window manager (openbox), by the keyboard as far as it goes: 設定 has the
# keyboard at start and again after the folder dialog, whether it was OK or cancel; the
# presenter view leaves the keyboard with the show; and 設定, put aside and resized by the
# user, comes back there at the end card and at ツール, with the keyboard, instead of over the
# picture where the window manager puts a transient window it maps afresh.
# Usage: x11_window_manager.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1600x1000x24" "$(realpath "$1")"
program=$1
command -v openbox >/dev/null || { echo "openbox is not installed: skipped"; exit 77; }

openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; e2e_cleanup' EXIT
wait_until "the window manager" bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/a.jpg" $red
solid_jpeg "$quiz/b.jpg" $green

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# place_of WINDOW: "x,y,width,height" of its inside on the screen.
place_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^  Width/ { w = $2 } /^  Height/ { h = $2 } END { print x "," y "," w "," h }'
}
keys() { xdotool key --delay 150 "$@"; }

start_program "$program"
wait_until "設定 with the keyboard at start" active_is "$form2"

# The folder dialog from the keyboard (the list has the focus, フォルダ指定 is next), first
# cancelled, then OK: each time the keyboard comes back to 設定, not to the picture's window.
keys Tab space
wait_until "the folder dialog" visible_window 検索フォルダ指定
keys Escape
wait_until "the folder dialog to close" no_window 検索フォルダ指定
wait_until "設定 with the keyboard after cancel" active_is "$form2"
keys space
wait_until "the folder dialog again" visible_window 検索フォルダ指定
xdotool type --delay 20 "$quiz"
keys Return
deadline=$((SECONDS + 3))
while visible_window 検索フォルダ指定 >/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
if visible_window 検索フォルダ指定 >/dev/null; then keys Return; fi
wait_until "the folder dialog to close" no_window 検索フォルダ指定
wait_until "設定 with the keyboard after OK" active_is "$form2"
wait_until "the names in the list" has_dark_pixels "$form2" 300x30+10+42

# The user drags 設定 beside the picture (Alt and the left button, openbox's move) and makes it
# larger.
eval "$(xdotool getwindowgeometry --shell "$form2")"
xdotool mousemove $((X + 200)) $((Y + 150)) keydown alt mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove $((X + 200 + step * 60)) $((Y + 150 + step * 30)); sleep 0.05; done
xdotool mouseup 1 keyup alt
xdotool windowsize --sync "$form2" 460 360
sleep 0.3
left=$(place_of "$form2")
IFS=, read -r left_x left_y left_w left_h <<<"$left"
((left_x > X + 200)) && [ "$left_w,$left_h" = 460,360 ] || fail "設定 was not moved and resized: $left"

# ▼ (Tab from フォルダ指定): the show, with the keyboard in the picture's window.
keys Tab space
wait_until "the settings window to hide" no_window 設定
wait_until "the picture's window with the keyboard" active_is "$form1"
wait_until "the start card" shows "$form1" 10 $((menu + 10)) $black

# P: the presenter view opens beside the show, and the keyboard stays with the show.
keys p
wait_until "the presenter view" visible_window 発表者ビュー
sleep 0.5
active_is "$form1" || fail "the presenter view took the keyboard"
keys p
wait_until "the presenter view to close" no_window 発表者ビュー

# Through the two pictures to the end card: 設定 comes back where the user left it.
keys space space space
wait_until "設定 after the end card" visible_window 設定
wait_until "設定 with the keyboard after the end card" active_is "$form2"
[ "$(place_of "$form2")" = "$left" ] || fail "設定 came back at $(place_of "$form2"), not at $left"

# Once more through ツール, from the picture's own menu mid-show (▼ is two Tabs from the list).
keys Tab Tab space
wait_until "the settings window to hide" no_window 設定
wait_until "the picture's window with the keyboard" active_is "$form1"
keys space Menu Down Return
wait_until "設定 after ツール" visible_window 設定
wait_until "設定 with the keyboard after ツール" active_is "$form2"
[ "$(place_of "$form2")" = "$left" ] || fail "設定 came back at $(place_of "$form2"), not at $left"

xdotool windowactivate --sync "$form1"
exit_from_menu
echo "PASS"
