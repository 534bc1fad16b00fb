#!/usr/bin/env bash
# On X11 under a real window manager (openbox): the menus leave the show its keys. After
# ファイル in the menu bar was opened and closed with Esc, and the picture's menu by the right
# button, F5 takes the show full screen and Esc (a remote's "stop" button) out of it again, as
# the window manager sees it; Space still steps and opens no menu; and Esc leaves full screen
# after the picture's menu was used in full screen.
# Usage: x11_keys_after_menus.sh PATH_TO_SORIMBEL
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
solid_jpeg "$quiz/c.jpg" $blue

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The main window's state as the window manager keeps it.
wm_state() { xprop -id "$form1" _NET_WM_STATE; }
full_screen() { wm_state | grep -q _NET_WM_STATE_FULLSCREEN; }
windowed() {
  local state
  state=$(wm_state) && ! grep -q _NET_WM_STATE_FULLSCREEN <<<"$state"
}
# A menu that is open is a mapped window without a title.
menu_closed() { (($(untitled_windows) == untitled)); }
# open_and_close_menu WHAT X Y BUTTON: a click of BUTTON there opens a menu, and Esc closes it.
open_and_close_menu() {
  untitled=$(untitled_windows)
  xdotool mousemove --window "$form1" "$2" "$3" click "$4"
  wait_until "$1" more_untitled_than "$untitled"
  xdotool key Escape
  wait_until "Esc to close $1" menu_closed
}
# The picture's centre, whatever the window's size now.
picture_centre() {
  eval "$(xdotool getwindowgeometry --shell "$form1")"
  if full_screen; then echo "$((WIDTH / 2)) $((HEIGHT / 2))"; else echo "$centre_x $centre_y"; fi
}
# colour_now: the colour at the picture's centre.
colour_now() {
  local x y
  read -r x y < <(picture_centre)
  colour_at "$form1" "$x" "$y"
}
shows_other_than() {
  local c
  c=$(colour_now) && near_any "$c" $red $green $blue && ! near "$c" "$1"
}

start_program "$program"
choose_folder "$quiz"
start_show
wait_until "the main window with the keyboard" active_is "$form1"
xdotool key space
wait_until "the first picture" shows_other_than $black
first=$(colour_now)

open_and_close_menu "ファイル's menu" 30 $((menu / 2)) 1
open_and_close_menu "the picture's menu" "$centre_x" "$centre_y" 3
xdotool key F5
wait_until "F5 to take the show full screen" full_screen
xdotool key Escape
wait_until "Esc to leave full screen after the menus" windowed

# The show's keys reach it still: Space steps, in full screen as well.
xdotool key F5
wait_until "F5 to take the show full screen again" full_screen
untitled=$(untitled_windows)
xdotool key space
wait_until "Space to step after the menus" shows_other_than "$first"
menu_closed || fail "Space opened a menu"

# The picture's menu used in full screen.
read -r x y < <(picture_centre)
open_and_close_menu "the picture's menu in full screen" "$x" "$y" 3
xdotool key Escape
wait_until "Esc to leave full screen after the picture's menu" windowed

xdotool windowactivate --sync "$form1"
exit_from_menu
echo "PASS"
