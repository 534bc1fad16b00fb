#!/usr/bin/env bash
# The window relations on X11, with one screen: 設定 is transient for the main window (so a
# window manager keeps it above, full screen included, and gives it no task-bar entry of its
# own), the presenter view is not; F5 and then P leave the full-screen picture whole, and
# leaving full screen brings the view back.
# Usage: x11_windows.sh PATH_TO_SORIMBEL
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb "-screen 0 1280x800x24" "$(realpath "$1")"
program=$1

quiz=$work/quiz
mkdir -p "$quiz"
solid_jpeg "$quiz/red.jpg" $red

# transient_for WINDOW: the window WINDOW is transient for, in decimal, or nothing.
transient_for() {
  xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p' | xargs -r printf '%d\n'
}

start_program "$program"
[ "$(transient_for "$form2")" = "$form1" ] || fail "設定 is not transient for the main window: $(xprop -id "$form2" WM_TRANSIENT_FOR)"
choose_folder "$quiz"
start_show
click "$form1" $centre_x $centre_y
wait_until "the picture" shows "$form1" $centre_x $centre_y $red

xdotool windowfocus --sync "$form1"
xdotool key F5
# No window manager runs here to resize it: full screen shows as the menu bar giving way.
wait_until "the main window full screen" shows "$form1" $centre_x $((menu / 2)) $red
sleep 0.5
import -window root "$work/before.png"
xdotool key p
sleep 1
no_window 発表者ビュー || fail "the presenter view came over the full-screen picture"
import -window root "$work/after.png"
[ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" = 0 ] ||
  fail "P changed the full-screen picture"

# Leaving full screen brings the view back, a window of its own.
xdotool key Escape
wait_until "the presenter view back" visible_window 発表者ビュー
view=$(visible_window 発表者ビュー)
[ -z "$(transient_for "$view")" ] || fail "the presenter view is transient for a window"
# The room's window keeps the keyboard.
[ "$(xdotool getwindowfocus)" = "$form1" ] || fail "the presenter view took the keyboard"

xdotool key p
wait_until "the presenter view to close" no_window 発表者ビュー
exit_from_menu
echo "PASS"
